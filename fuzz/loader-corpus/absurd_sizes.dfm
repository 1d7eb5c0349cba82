object Form1: TForm1
  ClientWidth = 2147483647
  object Panel1: TPanel
    Left = -2147483648
    BevelWidth = 2147483647
  end
  object ImageList1: TImageList
    Width = 1000000
  end
end
