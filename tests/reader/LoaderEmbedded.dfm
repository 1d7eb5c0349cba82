object Embedded: TEmbeddedForm
  Caption = 'Embedded '#23383
  OnCreate = FormCreate
  object Panel1: TPanel
    Left = 2
    Top = 3
    Width = 40
    Height = 30
  end
end
