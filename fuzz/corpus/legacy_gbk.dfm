object Form1: TForm1
  Font.Charset = GB2312_CHARSET
  Caption = 'ЦРОД' + 'It''s Ѓ@'#233
  object Memo1: TMemo
    Lines.Strings = (
      'При'
      'ok')
    Font.Charset = RUSSIAN_CHARSET
  end
end
