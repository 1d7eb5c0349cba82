object Form1: TForm1
  Caption = 'Привет'
  Font.Charset = 204
  object Panel1: TPanel
    ParentFont = False
    Caption = 'ЦР'
  end
end
