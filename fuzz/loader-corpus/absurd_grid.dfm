object Form1: TForm1
  Caption = 'kept'
  object StringGrid1: TStringGrid
    ColCount = 2147483647
  end
end
