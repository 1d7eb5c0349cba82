object GaugesForm: TForm
  Left = 120
  Top = 80
  Caption = 'Gauges under overlays'
  ClientHeight = 300
  ClientWidth = 420
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Height = -12
  Font.Name = 'Tahoma'
  PixelsPerInch = 96
  TextHeight = 14
  object VolumeLabel: TStaticText
    Left = 16
    Top = 16
    Width = 60
    Height = 18
    Caption = '&Volume:'
    FocusControl = Volume
  end
  object Volume: TTrackBar
    Left = 88
    Top = 12
    Width = 220
    Height = 45
    Max = 20
    Position = 7
    TabOrder = 0
  end
  object Copies: TEdit
    Left = 88
    Top = 76
    Width = 80
    Height = 22
    Hint = 'Copies'
    TabOrder = 1
    Text = '3'
  end
  object CopiesUpDown: TUpDown
    Left = 168
    Top = 76
    Width = 17
    Height = 22
    Hint = 'Number of copies'
    Associate = Copies
    Max = 99
    Position = 3
    TabOrder = 2
    TabStop = True
  end
  object Progress: TProgressBar
    Left = 88
    Top = 120
    Width = 220
    Height = 18
    Hint = 'Copying'
    Position = 45
  end
  object Due: TDateTimePicker
    Left = 88
    Top = 160
    Width = 160
    Height = 24
    Hint = 'Due date'
    Date = 45356.000000000000000000
    Format = 'dd/MM/yyyy'
    TabOrder = 3
  end
end
