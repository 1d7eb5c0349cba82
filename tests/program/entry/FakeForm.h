#pragma once
// How the stand-in demonstration form behaves when the entry creates it.

enum class StartUp { Normal, ClassLibraryError, ForeignError, ForeignNonStandard, FirstActivationFails };

extern StartUp gStartUp;
extern bool gFormConstructed;
// How often the form's OnActivate ran.
extern int gActivations;
