object Form1: TForm1
  Left = 100
  Top = 100
  Width = 400
  Height = 200
  Caption = 'Buttons'
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
    OnClick = N2Click
  end
  object Button2: TButton
    Left = 90
    Top = 8
    Width = 75
    Height = 25
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 1
  end
  object BitBtn1: TBitBtn
    Left = 8
    Top = 40
    Width = 75
    Height = 25
    Kind = bkRetry
    TabOrder = 2
  end
  object BitBtn2: TBitBtn
    Left = 90
    Top = 40
    Width = 90
    Height = 40
    Caption = 'Strip'
    Glyph.Data = {
      96000000424D9600000000000000360000002800000008000000040000000100
      18000000000060000000C40E0000C40E00000000000000000000FF00FFFF00FF
      FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF0000FF0000FFFF00FFFF00
      FFFF0000FF0000FF00FFFF00FF0000FF0000FFFF00FFFF00FFFF0000FF0000FF
      00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF}
    Layout = blGlyphTop
    Margin = 2
    NumGlyphs = 2
    Spacing = -1
    TabOrder = 3
  end
  object SpeedButton1: TSpeedButton
    Left = 8
    Top = 90
    Width = 23
    Height = 22
    AllowAllUp = True
    GroupIndex = 1
    Down = True
    Caption = '&L'
    Flat = True
    Glyph.Data = {
      96000000424D9600000000000000360000002800000008000000040000000100
      18000000000060000000C40E0000C40E00000000000000000000FF00FFFF00FF
      FF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF0000FF0000FFFF00FFFF00
      FFFF0000FF0000FF00FFFF00FF0000FF0000FFFF00FFFF00FFFF0000FF0000FF
      00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF}
    NumGlyphs = 2
  end
  object SpeedButton2: TSpeedButton
    Left = 31
    Top = 90
    Width = 23
    Height = 22
    AllowAllUp = True
    GroupIndex = 1
    Caption = '&R'
    OnClick = N2Click
  end
end
