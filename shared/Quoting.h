#pragma once

#include <QString>

// Wraps one command-line item in double quotes. A double quote inside the item is doubled, which
// SplitCommandLine reads back as one literal quote; an item without quotes is wrapped as it is.
QString QuoteArgument(const QString& text);

// An item as it stands when SplitCommandLine reads it back unchanged (no blank, control character or
// double quote, and not empty); quoted otherwise.
QString CommandLineItem(const QString& text);
