object Form1: TForm1
  object StringGrid1: TStringGrid
    ColCount = 300
    RowCount = 400
    FixedCols = 0
    FixedRows = 0
    DefaultColWidth = 0
    DefaultRowHeight = -3
    Options = []
    ScrollBars = ssNone
    Align = alClient
  end
end
