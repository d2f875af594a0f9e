// The libFuzzer program of one target; KAVO_FUZZ_ENTRY names the target's function.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  KAVO_FUZZ_ENTRY(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
