object Form1: TForm1
  Left = 118
  Top = -12
  Color = clBtnFace
  Caption = 'Form1- [LVex]'
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnActivate = FormActivate
  Menu = MainMenu1
  PixelsPerInch = 96
  object Memo1: TMemo
    Lines.Strings = (
      'Memo1')
    ScrollBars = ssBoth
  end
end
