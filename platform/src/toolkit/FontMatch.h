#pragma once
// Turns a class-library font into the toolkit's font, matching names the
// system lacks to the closest installed family.

#include <Graphics.h>

#include <QFont>

QFont ToQFont(const TFont& font);
