object StaticText1: TStaticText
  Caption = 'Lumivex . AlphaBlend '#29305#25928' , '#20316#32773': X.  Taiwan'
  Hint = 'It''s ' +
    'joined'#13#10'next'#$4E2D
  Font.Name = '新細明體'
  Face = #55357#56832
end
