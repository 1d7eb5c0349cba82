object A: TA
  Data = {0A1}
end
