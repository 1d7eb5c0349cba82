inherited Form1: TForm1
  Caption = 'Derived'
  object Panel1: TPanel
    object TPanel [0]
      Left = 3
    end
    object : TPanel
    end
  end
  inline Frame1: TPanel [0]
    Left = 4
  end
  inherited Panel1: TPanel
  end
end
