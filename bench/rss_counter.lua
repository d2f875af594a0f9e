-- Loads the file given to mpv again each time its first picture is shown, 100 times, and prints the
-- resident size of this mpv process after the 50th and the 100th load: rss_50_kb=N rss_100_kb=N.
local loads = 0
local sizes = {}

local function resident_kb()
  for line in io.lines("/proc/self/status") do
    local size = line:match("^VmRSS:%s+(%d+)")
    if size then
      return tonumber(size)
    end
  end
  return 0
end

mp.register_event("playback-restart", function()
  loads = loads + 1
  if loads == 50 or loads == 100 then
    sizes[#sizes + 1] = string.format("rss_%d_kb=%d", loads, resident_kb())
  end
  if loads == 100 then
    io.write(table.concat(sizes, " "), "\n")
    io.flush()
    mp.command("quit")
    return
  end
  mp.commandv("loadfile", mp.get_property("path"), "replace")
end)
