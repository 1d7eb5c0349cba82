object RussianForm: TForm
  Left = 0
  Top = 0
  Caption = 'Окно'
  ClientHeight = 120
  ClientWidth = 320
  Font.Charset = RUSSIAN_CHARSET
  Font.Name = 'MS Sans Serif'
  Font.Height = -12
  object StaticText1: TStaticText
    Left = 12
    Top = 12
    Caption = 'Привет'
  end
  object StaticText2: TStaticText
    Left = 12
    Top = 44
    Caption = 'Отмена'
  end
  object StaticText3: TStaticText
    Left = 12
    Top = 76
    Caption = 'Справка'
  end
  object Memo1: TMemo
    Left = 160
    Top = 12
    Width = 150
    Height = 96
    Lines.Strings = (
      'Привет'
      'Справка')
  end
end
