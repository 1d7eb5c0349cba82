object ControlsForm: TForm
  Left = 120
  Top = 80
  Caption = 'Controls under overlays'
  ClientHeight = 536
  ClientWidth = 520
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Height = -12
  Font.Name = 'Tahoma'
  PixelsPerInch = 96
  TextHeight = 14
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 520
    Height = 30
    ButtonWidth = 56
    ButtonHeight = 24
    ShowCaptions = True
    object OpenButton: TToolButton
      Left = 0
      Top = 2
      Caption = '&Open'
    end
    object SaveButton: TToolButton
      Left = 56
      Top = 2
      Caption = 'Save'
      Hint = 'Save the notes'
    end
  end
  object NotesLabel: TStaticText
    Left = 12
    Top = 40
    Caption = '&Notes:'
    FocusControl = Notes
  end
  object Notes: TMemo
    Left = 12
    Top = 60
    Width = 220
    Height = 120
    Lines.Strings = (
      'First line'
      'Second line')
    ScrollBars = ssVertical
    TabOrder = 0
  end
  object Scores: TStringGrid
    Left = 248
    Top = 60
    Width = 256
    Height = 120
    Hint = 'Scores by round'
    ColCount = 4
    RowCount = 4
    DefaultColWidth = 60
    DefaultRowHeight = 22
    TabOrder = 1
  end
  object StatusPanel: TPanel
    Left = 12
    Top = 196
    Width = 220
    Height = 60
    Caption = 'Status'
    TabOrder = 2
  end
  object Volume: TScrollBar
    Left = 248
    Top = 200
    Width = 256
    Height = 20
    Max = 255
    Position = 40
    Hint = 'Volume'
    TabOrder = 3
  end
  object Balance: TScrollBar
    Left = 248
    Top = 232
    Width = 256
    Height = 20
    Enabled = False
    TabOrder = 4
  end
  object Footer: TStaticText
    Left = 12
    Top = 272
    Width = 220
    Height = 24
    AutoSize = False
    BorderStyle = sbsSunken
    Caption = 'Ready'
  end
  object OkButton: TButton
    Left = 12
    Top = 308
    Width = 75
    Height = 25
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 5
  end
  object CancelButton: TBitBtn
    Left = 100
    Top = 308
    Width = 90
    Height = 25
    Kind = bkCancel
    TabOrder = 6
  end
  object BoldButton: TSpeedButton
    Left = 248
    Top = 308
    Width = 40
    Height = 25
    AllowAllUp = True
    GroupIndex = 1
    Caption = '&Bold'
  end
  object PrintButton: TSpeedButton
    Left = 296
    Top = 308
    Width = 40
    Height = 25
    Caption = 'Print'
    Hint = 'Print the notes'
  end
  object NameLabel: TLabel
    Left = 12
    Top = 356
    Caption = '&Name:'
    FocusControl = NameEdit
  end
  object NameEdit: TEdit
    Left = 80
    Top = 352
    Width = 152
    Height = 22
    TabOrder = 7
    Text = 'Ada'
  end
  object PinEdit: TEdit
    Left = 248
    Top = 352
    Width = 120
    Height = 22
    Hint = 'PIN'
    PasswordChar = '*'
    TabOrder = 8
    Text = '1234'
  end
  object PhoneEdit: TMaskEdit
    Left = 380
    Top = 352
    Width = 124
    Height = 22
    Hint = 'Phone'
    EditMask = '000-0000;1;_'
    TabOrder = 9
    Text = '555-1234'
  end
  object CityEdit: TLabeledEdit
    Left = 80
    Top = 396
    Width = 152
    Height = 22
    EditLabel.Caption = '&City:'
    LabelPosition = lpLeft
    LabelSpacing = 8
    TabOrder = 10
  end
  object AgeSpin: TSpinEdit
    Left = 248
    Top = 396
    Width = 120
    Height = 24
    Hint = 'Age'
    MaxValue = 120
    MinValue = 0
    TabOrder = 11
    Value = 36
  end
  object Fruit: TListBox
    Left = 12
    Top = 432
    Width = 120
    Height = 88
    Hint = 'Fruit'
    ItemIndex = 1
    Items.Strings = (
      'Apple'
      'Pear'
      'Plum')
    TabOrder = 12
  end
  object Letter: TComboBox
    Left = 148
    Top = 432
    Width = 124
    Height = 22
    Hint = 'Letter'
    Style = csDropDownList
    ItemIndex = 1
    TabOrder = 13
    Items.Strings = (
      'Alpha'
      'Beta')
  end
  object Ink: TColorBox
    Left = 148
    Top = 468
    Width = 124
    Height = 22
    Hint = 'Ink'
    Selected = clRed
    TabOrder = 14
  end
end
