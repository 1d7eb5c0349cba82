object Form1: TForm1
  Width = -10
  ClientHeight = -4
  object Panel1: TPanel
    Left = -1000
    Top = -20
    Width = -5
    Height = 0
    BevelWidth = 400
    Align = alBottom
    object StringGrid1: TStringGrid
      ColCount = 0
      RowCount = -7
    end
  end
  object ImageList1: TImageList
    Height = 0
    Width = -3
  end
  object ScrollBar1: TScrollBar
    Kind = sbHorizontal
    Min = -2147483648
    Max = 2147483647
    PageSize = 2147483647
    Position = -2147483648
  end
end
