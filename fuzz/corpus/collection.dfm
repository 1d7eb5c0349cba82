object Grid: TListView
  Columns = <
    item
      Caption = 'One'
      Width = 10
    end
    item
      Items = <>
    end>
  Anchors = [akLeft, akTop]
end
