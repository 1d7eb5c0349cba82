object MainForm: TMainForm
  Left = 192
  Top = 107
  Width = 420
  Height = 300
  Caption = 'Unknown classes' +
    ' and other things real files hold'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Height = -11
  Font.Name = 'Tahoma'
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  DesignSize = (
    412
    266)
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 120
    Height = 13
    Caption = '&Name:'
  end
  object Edit1: TEdit
    Left = 8
    Top = 24
    Width = 200
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
    Text = 'Edit1'
    ExplicitWidth = 196
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 56
    Width = 200
    Height = 100
    Caption = 'Options'
    TabOrder = 1
    object CheckBox1: TCheckBox
      Left = 8
      Top = 20
      Width = 97
      Height = 17
      Caption = 'Check'
      TabOrder = 0
    end
    object Memo1: TMemo [0]
      Left = 8
      Top = 44
      Width = 180
      Height = 48
      Lines.Strings = (
        'A memo inside a placeholder')
      TabOrder = 1
    end
  end
  object Button1: TButton
    Left = 224
    Top = 24
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
    OnClick = Button1Click
  end
  object TPanel
    Left = 224
    Top = 64
    Width = 180
    Height = 60
    Caption = 'Unnamed panel'
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 247
    Width = 412
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 100
      end
      item
        Width = 50
      end>
  end
  object Timer1: TTimer
    Interval = 500
    OnTimer = Timer1Timer
    Left = 360
    Top = 8
  end
end
