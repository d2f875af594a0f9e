#pragma once

#include <QString>

// How the real player differs from the model. When a failing walk is shrunk, a shorter walk that fails with the
// same kind is taken for the same fault.
struct Disagreement {
  QString kind;  // "caption", "full-screen", "menu", "positions", "quit", ...
  QString detail;
};
