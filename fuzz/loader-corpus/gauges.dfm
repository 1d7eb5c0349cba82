object Form1: TForm1
  Left = 100
  Top = 100
  Width = 400
  Height = 300
  object TrackBar1: TTrackBar
    Left = 8
    Top = 8
    Width = 45
    Height = 150
    Max = 20
    Orientation = trVertical
    Frequency = 5
    LineSize = 2
    PageSize = 4
    Position = 6
    TickMarks = tmBoth
    TickStyle = tsManual
  end
  object StaticText1: TStaticText
    Left = 80
    Top = 8
    Width = 48
    Height = 21
    AutoSize = False
    Caption = '2'
  end
  object UpDown1: TUpDown
    Left = 128
    Top = 8
    Width = 16
    Height = 21
    Associate = StaticText1
    Min = -2147483648
    Max = 2147483647
    Position = 2
    Increment = 1000
    Wrap = True
    Thousands = False
    AlignButton = udLeft
    Orientation = udHorizontal
  end
  object ProgressBar1: TProgressBar
    Left = 8
    Top = 180
    Width = 200
    Height = 17
    Min = -2147483648
    Max = 2147483647
    Position = 35
    Step = -2147483648
    Smooth = True
    State = pbsError
    Style = pbstMarquee
    Orientation = pbVertical
  end
  object DateTimePicker1: TDateTimePicker
    Left = 8
    Top = 220
    Width = 186
    Height = 21
    Date = 2958465.999999999000000000
    Time = 0.604166666666666700
    MinDate = -693593.000000000000000000
    Format = 'dddd, d MMMM yyyy ''at'' h:mm tt g'
    DateFormat = dfLong
    Kind = dtkTime
    ShowCheckbox = True
    Checked = False
  end
end
