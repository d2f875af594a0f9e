/*
 * Orders names as file managers do: digit runs compare by numeric value, other characters by their
 * case-folded form, and ties fall back to the remaining length and then to plain comparison.
 */
#include "shared/NaturalOrder.h"

#include <QStringView>

bool NaturallyBefore(const QString& a, const QString& b)
{
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (a.at(i).isDigit() && b.at(j).isDigit()) {
      qsizetype iEnd = i;
      qsizetype jEnd = j;
      while (iEnd < a.size() && a.at(iEnd).isDigit()) {
        ++iEnd;
      }
      while (jEnd < b.size() && b.at(jEnd).isDigit()) {
        ++jEnd;
      }
      // Leading zeros aside, the longer run is the larger number; runs of one length compare by digits.
      QStringView left = QStringView(a).sliced(i, iEnd - i);
      QStringView right = QStringView(b).sliced(j, jEnd - j);
      while (left.size() > 1 && left.front() == QLatin1Char('0')) {
        left = left.sliced(1);
      }
      while (right.size() > 1 && right.front() == QLatin1Char('0')) {
        right = right.sliced(1);
      }
      if (left.size() != right.size()) {
        return left.size() < right.size();
      }
      if (const int order = left.compare(right); order != 0) {
        return order < 0;
      }
      i = iEnd;
      j = jEnd;
      continue;
    }
    const QChar x = a.at(i).toCaseFolded();
    const QChar y = b.at(j).toCaseFolded();
    if (x != y) {
      return x < y;
    }
    ++i;
    ++j;
  }
  // Less left means the name ended first. Equal remainders, as "a07" against "a7" (both used up),
  // fall to the plain comparison so the order stays strict: "a07" first, since '0' is before '7'.
  if ((a.size() - i) != (b.size() - j)) {
    return (a.size() - i) < (b.size() - j);
  }
  return a < b;
}
