#pragma once
// How the stand-in demonstration form behaves when the entry creates it.

enum class StartUp { Normal, ClassLibraryError, ForeignError, ForeignNonStandard };

extern StartUp gStartUp;
extern bool gFormConstructed;
