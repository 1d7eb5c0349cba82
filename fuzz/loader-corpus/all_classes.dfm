object Form1: TForm1
  Left = 118
  Top = 132
  Width = 626
  Height = 493
  Caption = 'Form1- [LVex] '#$8A66#26696
  ClientWidth = 618
  ClientHeight = 466
  Color = clBtnFace
  Font.Charset = CHINESEBIG5_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = [fsBold, fsItalic]
  ParentFont = False
  Enabled = True
  Menu = MainMenu1
  AutoScroll = False
  OldCreateOrder = False
  DoubleBuffered = True
  Tag = 7
  OnActivate = FormActivate
  OnDestroy = FormDestroy
  OnResize = FormActivate
  PixelsPerInch = 96
  TextHeight = 13
  object Image1: TImage
    Left = 368
    Top = 312
    Width = 220
    Height = 443
    Stretch = False
    Center = True
    Align = alNone
    Visible = True
    OnClick = N2Click
    Picture.Data = {
      0A544A504547496D6167651E010000FFD8FFE000104A46494600010100000100
      010000FFDB0043000302020302020303030304030304050805050404050A0707
      06080C0A0C0C0B0A0B0B0D0E12100D0E110E0B0B1016101113141515150C0F17
      1816141812141514FFDB00430103040405040509050509140D0B0D1414141414
      1414141414141414141414141414141414141414141414141414141414141414
      14141414141414141414141414FFC00011080006000803011100021101031101
      FFC40014000100000000000000000000000000000007FFC40014100100000000
      000000000000000000000000FFC4001501010100000000000000000000000000
      000708FFC40014110100000000000000000000000000000000FFDA000C030100
      02110311003F00041FAE07FFD9}
  end
  object Image2: TImage
    Left = 344
    Top = 160
    Width = 209
    Height = 241
    Picture.Data = {
      07544269746D61705A000000424D5A0000000000000036000000280000000400
      0000030000000100180000000000240000000000000000000000000000000000
      0000FF0000FF0000FF0000FF00008000808000808000808000800000FF0000FF
      0000FF0000FF}
  end
  object Panel1: TPanel
    Left = 8
    Top = 8
    Width = 100
    Height = 40
    Caption = 'Panel1'
    BevelOuter = bvRaised
    BevelInner = bvLowered
    BevelWidth = 2
    Color = $00FF8040
    ParentColor = False
    TabOrder = 7
    TabStop = False
    OnEnter = FormActivate
    OnExit = FormActivate
    DesignSize = (
      100
      40)
    object Image3: TImage
      Left = 2
      Top = 2
      Width = 30
      Height = 30
      Align = alLeft
      Picture.Data = {
        07544269746D61705500000089504E470D0A1A0A0000000D4948445200000004
        0000000310020000006B06E5D20000001C4944415408D763FCFF9F012B606C60
        606068C026C1C0C0C0804D1700E927050033D2AF240000000049454E44AE4260
        82}
    end
  end
  object Memo1: TMemo
    Left = 8
    Top = 152
    Width = 220
    Height = 273
    Lines.Strings = (
      'Memo1'
      'second line'
      '')
    ScrollBars = ssBoth
    WordWrap = False
    ReadOnly = False
    WantTabs = True
    TabOrder = 0
    OnChange = FormActivate
  end
  object ScrollBar1: TScrollBar
    Left = 472
    Top = 88
    Width = 25
    Height = 257
    Kind = sbVertical
    Min = -5
    Max = 255
    PageSize = 10
    Position = 128
    SmallChange = 2
    LargeChange = 20
    TabOrder = 1
    OnChange = ScrollBar1Change
  end
  object StringGrid1: TStringGrid
    Left = 248
    Top = 152
    Width = 201
    Height = 281
    ColCount = 10
    RowCount = 20
    FixedCols = 2
    FixedRows = 1
    DefaultColWidth = 40
    DefaultRowHeight = 18
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing, goTabs]
    FixedColor = clInfoBk
    ScrollBars = ssVertical
    TabOrder = 2
  end
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 599
    Height = 57
    ButtonWidth = 33
    ButtonHeight = 22
    Caption = 'ToolBar1'
    Images = ImageList1
    ShowCaptions = False
    Flat = True
    TabOrder = 3
    object ToolButton1: TToolButton
      Left = 0
      Top = 2
      Caption = 'ToolButton1'
      ImageIndex = 0
      OnClick = N4Click
    end
    object ToolButton2: TToolButton
      Left = 33
      Top = 2
      Caption = 'ToolButton2'
      ImageIndex = 2
    end
    object StaticText3: TStaticText
      Left = 99
      Top = 2
      Width = 41
      Height = 22
      Caption = 'ToolBar'
      TabOrder = 0
    end
  end
  object StaticText1: TStaticText
    Left = 8
    Top = 72
    Width = 388
    Height = 20
    Alignment = taCenter
    AutoSize = True
    BorderStyle = sbsSunken
    Caption = 'Lumivex . AlphaBlend '#29305#25928
    Font.Charset = CHINESEBIG5_CHARSET
    Font.Color = clBlue
    Font.Height = -16
    Font.Name = #26032#32048#26126#39636
    Font.Style = []
    ParentFont = False
    TabOrder = 6
    ExplicitLeft = 8
    ExplicitTop = 72
    ExplicitWidth = 388
    ExplicitHeight = 20
  end
  object ImageList1: TImageList
    Height = 16
    Width = 16
    Left = 16
    Top = 400
    OnChange = FormActivate
    Bitmap = {
      89504E470D0A1A0A0000000D494844520000003000000010080300000067700C
      8300000045504C54450000000000001424585A38184028106090E83060C8F6F6
      F0F6DAAAE4BE86DEA42C96A0B0DE303034A848FAFAFA2864DCFAC420FFEEA0FC
      D054C4CAD49640C8283048969CA8785E6E190000000274524E530040004F8CA8
      000000B94944415428CFA592ED0E83200C45413A6799CE8FE9DEFF5177815610
      5DB264E7979A9E5E8A35E66F9A12F9E622F242E020DCDABBD0B64D2AEF007352
      C803AA8447440494F73D330F033B153C25AE121C7AAB100C084FC1D35582EBC6
      911511A8A04E40800AD3140C083467A2908120AD5D16685E76C85C0B388A3E40
      586AE125D4C2BA06A10A48C2B6A1FE9D86DE8F04210C5D057C11F64B3A087AAD
      07C13855E44F17D8B44B3A8308BA4ABA4BB6E0BC7DF6977DB5A71E051F863711
      EE627B029C0000000049454E44AE426082}
  end
  object MainMenu1: TMainMenu
    Left = 48
    Top = 400
    object N3: TMenuItem
      Caption = #27284#26696
      object N4: TMenuItem
        Caption = #38626#38283
        OnClick = N4Click
      end
    end
    object N1: TMenuItem
      Caption = #35498#26126
      Enabled = True
      Visible = True
      object N2: TMenuItem
        Caption = #38364#26044#20316#32773
        OnClick = N2Click
      end
    end
  end
end
