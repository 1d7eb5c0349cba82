object Form1: TForm1
  Caption = 'Preview'
  OnCreate = FormCreate
  DesignTimePPI = 120
  LCLVersion = '2.2.6.0'
  object Label1: TLabel
    Left = 8
    Top = 12
    Width = 60
    Height = 13
    Align = alTop
    Caption = 'Name:'
    BorderSpacing.Around = 6
    AnchorSideLeft.Control = Owner
  end
  object Panel1: TPanel
    Foo = 3
    BevelOuter = bvSideways
    ChildSizing.Layout = cclLeftToRightThenTopToBottom
    Items = <
      item
        Width = 50
      end>
    object Edit1: TEdit
      object Inner: TMenuItem
      end
    end
  end
  object Timer1: TTimer
    Left = 100
    Top = 200
  end
  object Panel1: TPanel
    ExplicitWidth = 5
  end
end
