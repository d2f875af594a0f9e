#pragma once

#include <QString>

namespace classes {

enum class SkinKind { Default, Xml };

// The zero text of the time labels: "00:00" with the built-in look, "00:00:00" with an XML skin.
QString ZeroClockText(SkinKind skin);

// The label text of a time in seconds. Whole seconds count from the start of each second (30.0 s reads
// 00:29, 30.2 s reads 00:30). The built-in look shows minutes and seconds, minutes going on past 59
// (two hours read 119:59); an XML skin shows hours, minutes and seconds. Long times are shown in full.
// A time of 0 or less, and one that is not a number, give the zero text.
QString ClockText(double seconds, SkinKind skin);

// The label text of a length: as ClockText, but a length of whole seconds reads as itself (20.000 s reads
// 00:20, the length of a 20-second file, where a time of 20.000 s reads 00:19).
QString LengthClockText(double seconds, SkinKind skin);

}  // namespace classes
