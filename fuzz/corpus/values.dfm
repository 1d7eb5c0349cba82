inline Frame1: TFrame1
  Mixed = (1 -2 'x' abc (3) [a] {FF} $00FF00 -$10 1.5 -2.5E-3 Form1.Foo)
  Big = 9223372036854775807
  Bits = $FFFFFFFFFFFFFFFF
  object Inner: TPanel
    object Deeper: TPanel
      Tag = 1
    end
  end
end
