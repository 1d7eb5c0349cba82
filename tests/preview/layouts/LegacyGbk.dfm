object ChineseForm: TForm
  Left = 0
  Top = 0
  Caption = '中文窗體'
  ClientHeight = 120
  ClientWidth = 320
  Font.Charset = GB2312_CHARSET
  Font.Name = 'MS Sans Serif'
  Font.Height = -12
  object StaticText1: TStaticText
    Left = 12
    Top = 12
    Caption = '確定'
  end
  object StaticText2: TStaticText
    Left = 12
    Top = 44
    Caption = '取消'
  end
  object StaticText3: TStaticText
    Left = 12
    Top = 76
    Caption = '說明文字'
  end
  object Memo1: TMemo
    Left = 160
    Top = 12
    Width = 150
    Height = 96
    Lines.Strings = (
      '確定'
      '說明文字')
  end
end
