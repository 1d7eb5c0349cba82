inherited DerivedForm: TDerivedForm
  Caption = 'A form derived from another'
  ClientHeight = 160
  ClientWidth = 300
  inherited Panel1: TPanel
    Left = 8
    Top = 8
    Width = 284
    Height = 60
    Caption = 'Changed by the derived form'
    inherited Memo1: TMemo
      Left = 4
      Top = 4
      Width = 120
      Height = 52
    end
  end
  object Memo2: TMemo [1]
    Left = 8
    Top = 76
    Width = 284
    Height = 76
    Lines.Strings = (
      'Added by the derived form')
  end
end
