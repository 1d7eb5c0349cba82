object A: TA
  Caption = 'abc
end
