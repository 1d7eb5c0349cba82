inherited Form2: TForm2
  Caption = 'Derived' +
    ' form'#13#10'second'
  inherited Panel1: TPanel [0]
    object TLabel
      Caption = 'unnamed'
    end
    object : TLabel [2]
    end
  end
  inline Frame1: TFrame1 [1]
    Left = 4
  end
end
