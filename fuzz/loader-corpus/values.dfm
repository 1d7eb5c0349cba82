object Form1: TForm1
  Caption = 'a''b'#13#10'c'
  Color = -16777201
  Font.Color = $80000008
  Font.Charset = 255
  Font.Size = 12
  Font.Name = ''
  object Memo1: TMemo
    Lines.Strings = ()
    Color = 16777215
    Tag = -2147483648
    Font.Height = 20
  end
  object StaticText1: TStaticText
    Caption = 
      'a long caption that the writer split ' +
      'over two lines'
    AutoSize = False
  end
  object Panel1: TPanel
    Caption = 'x'
    Collection = <
      item
        Value = 1.5
      end>
  end
end
