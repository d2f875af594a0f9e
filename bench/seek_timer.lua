-- Times mpv's exact seeks the way seek_bench times ours: from the seek command to the playback restart at the
-- new position, each seek starting from the same place (1 s); the first two while playing, the last two paused
-- (paused before the return to 1 s, so that the pause has taken effect when the timed seek begins).
-- Positions come as --script-opts=seek_timer-keyframe=S,seek_timer-midgop=S. Prints one line and quits.
local options = { keyframe = 10, midgop = 16 }
require("mp.options").read_options(options, "seek_timer")

local positions = { options.keyframe, options.midgop, options.keyframe, options.midgop }
local names = { "keyframe_playing", "midgop_playing", "keyframe_paused", "midgop_paused" }
local results = {}
local index = 0
local started_at = nil
local returning = false

local function next_step()
  if returning then
    returning = false
    started_at = mp.get_time()
    mp.commandv("seek", tostring(positions[index]), "absolute+exact")
    return
  end
  if started_at then
    results[#results + 1] = string.format("%s=%.4f", names[index], mp.get_time() - started_at)
    started_at = nil
  end
  if index == #positions then
    io.write(table.concat(results, " "), "\n")
    io.flush()
    mp.command("quit")
    return
  end
  index = index + 1
  returning = true
  if index == 3 then
    mp.set_property_bool("pause", true)
  end
  mp.commandv("seek", "1", "absolute+exact")
end

mp.register_event("playback-restart", next_step)
