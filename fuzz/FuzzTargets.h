#pragma once

// Every fuzz target, one a line: its name (the program fuzz_<name>, the seed folder fuzz/corpus/<name>,
// the crash inputs in fuzz/crashes/<name>) and the function of fuzz/entries/ that reads one input.
// Adding a target is adding its line here, its function and its seeds; fuzz/CMakeLists.txt reads the
// names from this list.
#define KAVO_FUZZ_TARGETS(X)                  \
  X(host_call_xml, FuzzHostCallXml)           \
  X(swf_reader, FuzzSwfReader)                \
  X(start_parameters, FuzzStartParameters)    \
  X(skin_xml, FuzzSkinXml)                    \
  X(probe_report, FuzzProbeReport)            \
  X(flv_metadata, FuzzFlvMetadata)            \
  X(ffmpeg_progress, FuzzFFmpegProgress)      \
  X(command_line, FuzzCommandLine)            \
  X(settings_file, FuzzSettingsFile)          \
  X(input_probe, FuzzInputProbe)              \
  X(header_facts, FuzzHeaderFacts)            \
  X(program_arguments, FuzzProgramArguments) \
  X(elf_dependencies, FuzzElfDependencies)    \
  X(state_lists, FuzzStateLists)              \
  X(desktop_list, FuzzDesktopList)
