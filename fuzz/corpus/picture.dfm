inherited Image1: TImage
  Picture.Data = {
    0A544A504547496D616765
    0400 0000
    FFD8FFD9}
end
