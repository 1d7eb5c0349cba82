object A: TA
  Left = 1
end
