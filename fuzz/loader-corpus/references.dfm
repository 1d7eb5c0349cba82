object Form1: TForm1
  Menu = MainMenu1
  object ToolBar1: TToolBar
    Images = ImageList1
    Align = alLeft
    object ToolButton1: TToolButton
      ImageIndex = 5
    end
  end
  object ImageList1: TImageList
  end
  object MainMenu1: TMainMenu
    object N1: TMenuItem
      Caption = '&File'
      OnClick = N2Click
      object N2: TMenuItem
        Caption = '-'
      end
    end
  end
end
