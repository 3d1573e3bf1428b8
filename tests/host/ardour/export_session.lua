-- An automated change of amplifier type in a headless Ardour session on the Dummy backend:
-- exported twice through Ardour's export, once more without the change, and recorded in real
-- time onto a second track. The exports must equal each other sample for sample, the change
-- must land where it is due in both, and the real-time recording must land in the same place
-- and sound like the exports.
--
-- Run in stages, each a luasession of its own (see ardour_host_test.sh):
--   DUROVEX_STAGE=export     builds and saves the session, exports it twice
--   DUROVEX_STAGE=reference  reloads it, exports it with the automation off
--   DUROVEX_STAGE=record     reloads it, records it in real time, compares everything
-- Environment: DUROVEX_WORK_DIR (the stages' shared folder).
io.stdout:setvbuf ("no")

local support = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "session_support.lua")
local stage = os.getenv ("DUROVEX_STAGE")
local workDir = os.getenv ("DUROVEX_WORK_DIR")
local sessionDir = workDir .. "/session"
local exportDir = workDir .. "/exports"
local sessionName = "durovex-export"
local pluginName = "Durovex Corvantis"
local presetId = "0a4e1a52-6d0d-4b5e-9a3f-4d7c2b1e9f01" -- durovex_float.preset

local rate = 48000
local period = 1024
local sourceLength = 4 * rate
local renderLength = 4 * rate
-- On a beat at the session's 120 bpm: automation lists are kept in music time and would move
-- a point off the beat by a few samples.
local changeAt = 96000
-- FT, then FV: the first and the last of the amplifier types.
local fromType, toType = 0.0, 1.0
-- The switch lands 50 ms of audio after the block that brought the change, at the start of
-- a block; it may be no later than 100 ms after the automation point.
local latestLanding = changeAt + rate // 10
-- The amplifier crossfade's length at 48 kHz.
local crossfade = 2048
-- How far, in samples, the real-time recording's audio may stand from the exports'.
local alignmentRange = 8192

local failures = 0
local function check (condition, what)
	print ((condition and "ok: " or "FAIL: ") .. what)
	if not condition then failures = failures + 1 end
	return condition
end

local function startEngine () support.startEngine ("Silence", rate, period) end

local function pluginProcessor (track) return support.processorNamed (track, pluginName) end

local function ampTypeIndex (processor)
	local plugin = processor:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == "ampType" then return i end
	end
	error ("the plug-in has no parameter ampType")
end

local function ampTypeControl (processor)
	return processor:to_automatable ():automation_control (
		Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, ampTypeIndex (processor)), false)
end

-- Reads a WAV file of 32-bit floats: its channels as arrays of samples, and the raw data.
local function readWav (path)
	local file = assert (io.open (path, "rb"), "cannot open " .. path)
	local bytes = file:read ("a")
	file:close ()
	assert (bytes:sub (1, 4) == "RIFF" and bytes:sub (9, 12) == "WAVE", path .. " is not a WAV file")
	local pos, channels, format, bits, data = 13
	while pos + 8 <= #bytes do
		local id, size = bytes:sub (pos, pos + 3), string.unpack ("<I4", bytes, pos + 4)
		if id == "fmt " then
			format, channels = string.unpack ("<I2I2", bytes, pos + 8)
			bits = string.unpack ("<I2", bytes, pos + 22)
			-- WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes are the format.
			if format == 0xFFFE then format = string.unpack ("<I2", bytes, pos + 32) end
		elseif id == "data" then
			data = bytes:sub (pos + 8, pos + 7 + size)
		end
		pos = pos + 8 + size + size % 2
	end
	assert (format == 3 and bits == 32 and data, path .. " does not hold 32-bit float samples")
	local frames = #data // (4 * channels)
	local samples = {}
	for c = 1, channels do samples[c] = {} end
	local at = 1
	for i = 1, frames do
		for c = 1, channels do
			samples[c][i], at = string.unpack ("<f", data, at)
		end
	end
	return samples, data, frames
end

--------------------------------------------------------------------------------
-- The session, and Ardour's exports of it.

local function writeSource (track)
	-- A Lua processor plays the strings; a bounce of it becomes the track's region, since a
	-- headless session cannot import files.
	local strings = ARDOUR.LuaAPI.new_luaproc (Session, "Durovex Test Strings")
	assert (not strings:isnil (), "the strings processor was not found")
	assert (track:add_processor_by_index (strings, 0, nil, true) == 0, "cannot add the strings processor")
	local region = track:bounce_range (0, sourceLength, ARDOUR.InterThreadInfo (), strings, true, "strings")
	assert (not region:isnil (), "the bounce of the strings failed")
	track:remove_processor (strings, nil, true)
	track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false)
end

local function automateAmpType (processor)
	local al, cl = ARDOUR.LuaAPI.plugin_automation (processor, ampTypeIndex (processor))
	assert (not al:isnil (), "ampType cannot be automated")
	cl:set_interpolation (Evoral.InterpolationStyle.Discrete)
	cl:add (Temporal.timepos_t (0), fromType, false, false)
	cl:add (Temporal.timepos_t (changeAt), toType, false, false)
	local points = {}
	for event in cl:events ():iter () do points[#points + 1] = event.when:samples () .. "=" .. event.value end
	check (table.concat (points, " ") == "0=" .. fromType .. " " .. changeAt .. "=" .. toType,
	       "the ampType automation steps from FT to FV at sample " .. changeAt .. " (points: " .. table.concat (points, " ") .. ")")
	ampTypeControl (processor):set_automation_state (ARDOUR.AutoState.Play)
end

-- In Ardour 7.3 a SimpleExport serves one export (a second one comes out empty), and Ardour
-- often dies when one is collected: each export gets its own, and none is collected.
local exporters = {}
local function export (name)
	local exporter = Session:simple_export ()
	exporters[#exporters + 1] = exporter
	assert (exporter:set_preset (presetId), "the export preset was not found")
	exporter:set_name (name)
	exporter:set_folder (exportDir)
	exporter:set_range (0, renderLength)
	local started = ARDOUR.LuaAPI.monotonic_time ()
	assert (exporter:run_export (), "the export " .. name .. " failed")
	print (string.format ("exported %s in %.2f s", name, (ARDOUR.LuaAPI.monotonic_time () - started) / 1e6))
	-- Let the engine leave freewheeling before the next one.
	ARDOUR.LuaAPI.usleep (300000)
end

-- Ardour is not closed after an export (see exporters): the stage ends its own process once
-- the exports are complete.
local function endAfterExports ()
	print ("EXPORTS WRITTEN")
	local stat = io.open ("/proc/self/stat"):read ("l")
	os.execute ("kill -KILL " .. stat:match ("^(%d+)"))
end

local function exportStage ()
	startEngine ()
	assert (create_session (sessionDir, sessionName, rate), "cannot create session")
	-- Recordings in files that readWav reads.
	Session:cfg ():set_native_file_header_format (ARDOUR.HeaderFormat.WAVE)
	local track = Session:new_audio_track (2, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true, false):front ()
	writeSource (track)
	local processor = ARDOUR.LuaAPI.new_plugin (Session, pluginName, ARDOUR.PluginType.LXVST, "")
	assert (not processor:isnil (), "plug-in not found by Ardour")
	assert (track:add_processor_by_index (processor, 0, nil, true) == 0, "cannot add the plug-in to the track")
	automateAmpType (processor)
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
	export ("first")
	export ("second")
	endAfterExports ()
end

-- The same session without the change: FT throughout.
local function referenceStage ()
	startEngine ()
	assert (load_session (sessionDir, sessionName), "cannot reload the session")
	local control = ampTypeControl (pluginProcessor (Session:route_by_name ("Guitar"):to_track ()))
	control:set_automation_state (ARDOUR.AutoState.Off)
	control:set_value (fromType, PBD.GroupControlDisposition.NoGroup)
	export ("unchanged")
	endAfterExports ()
end

--------------------------------------------------------------------------------
-- A real-time recording of the same, and the comparisons.

local function waitFor (condition, seconds, what)
	for _ = 1, seconds * 50 do
		if condition () then return end
		ARDOUR.LuaAPI.usleep (20000)
	end
	error ("timed out waiting for " .. what)
end

-- Records the guitar track's output onto a new track while the session plays in real time.
local function recordInRealTime (guitar)
	local recorder = Session:new_audio_track (2, 2, nil, 1, "Recorder", ARDOUR.PresentationInfo.max_order,
	                                          ARDOUR.TrackMode.Normal, true, false):front ()
	recorder:input ():disconnect_all (nil)
	recorder:output ():disconnect_all (nil)
	for c = 0, 1 do
		assert (recorder:input ():audio (c):connect (guitar:output ():audio (c):name ()) == 0,
		        "cannot connect the recorder's input")
	end
	recorder:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function () return Session:transport_sample () == 0 end, 5, "the locate to the start")
	-- The plug-in takes over the automation's value at the start before the roll.
	ARDOUR.LuaAPI.usleep (500000)
	Session:maybe_enable_record (false)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function () return Session:transport_rolling () end, 5, "the transport to roll")
	local started = ARDOUR.LuaAPI.monotonic_time ()
	waitFor (function () return Session:transport_sample () >= renderLength + 2 * alignmentRange end, 30, "the recording")
	print (string.format ("recorded %.2f s of audio in %.2f s", Session:transport_sample () / rate,
	                      (ARDOUR.LuaAPI.monotonic_time () - started) / 1e6))
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function () return not Session:transport_rolling () end, 5, "the transport to stop")
	Session:disable_record (false, false)
	waitFor (function () return recorder:playlist ():region_list ():size () > 0 end, 10, "the recorded region")
	local region
	for r in recorder:playlist ():region_list ():iter () do region = r end
	local channels = {}
	for c = 0, 1 do
		channels[c + 1] = readWav (region:source (c):to_filesource ():path ())[1]
	end
	return channels, region:position ():samples ()
end

-- The first frame from which the channels differ by more than tolerance, or nil.
local function firstDifference (a, b, from, to, offset, tolerance)
	for i = from, to do
		for c = 1, #a do
			local other = b[c][i + offset]
			if other == nil or math.abs (a[c][i] - other) > tolerance then return i end
		end
	end
	return nil
end

-- The largest difference between the channels, and the frame where it is.
local function largestDifference (a, b, from, to, offset)
	local largest, at = 0, from
	for i = from, to do
		for c = 1, #a do
			local other = b[c][i + offset]
			local d = other and math.abs (a[c][i] - other) or math.huge
			if d > largest then largest, at = d, i end
		end
	end
	return largest, at - 1
end

-- Where the recording stands against the export: the offset at which the two agree best
-- before the change.
local function alignment (export, recording)
	local from, to = 60001, 60256
	local best, bestError = 0, math.huge
	for offset = -alignmentRange, alignmentRange do
		local err = 0
		for i = from, to do
			local r = recording[1][i + offset]
			if r == nil then err = math.huge break end
			err = err + math.abs (export[1][i] - r)
			if err >= bestError then break end
		end
		if err < bestError then best, bestError = offset, err end
	end
	return best
end

local function recordStage ()
	startEngine ()
	assert (load_session (sessionDir, sessionName), "cannot reload the session")
	local guitar = Session:route_by_name ("Guitar"):to_track ()
	assert (pluginProcessor (guitar) ~= nil, "the plug-in is missing from the reloaded session")
	local recording, recordedAt = recordInRealTime (guitar)

	local first, firstData, firstFrames = readWav (exportDir .. "/first.wav")
	local second, secondData, secondFrames = readWav (exportDir .. "/second.wav")
	local unchanged = readWav (exportDir .. "/unchanged.wav")
	local frames = renderLength
	check (firstFrames == frames and secondFrames == frames,
	       string.format ("the exports hold %d samples (first %d, second %d)", frames, firstFrames, secondFrames))

	-- The two exports.
	local differsAt = firstDifference (first, second, 1, frames, 0, 0)
	check (firstData == secondData, differsAt == nil and "the two exports are identical sample for sample"
		or string.format ("the two exports are identical sample for sample: they differ from sample %d on (largest difference %.6f)",
		                  differsAt - 1, largestDifference (first, second, 1, frames, 0)))

	-- Where the switch lands: where each export leaves the one without the change.
	local landings = {}
	for _, run in ipairs { { "first export", first, 0 }, { "second export", second, 0 } } do
		local at = firstDifference (unchanged, run[2], 1, frames, 0, 0)
		landings[#landings + 1] = at and at - 1 or -1
		check (at ~= nil and at - 1 >= changeAt and at - 1 <= latestLanding,
		       string.format ("the %s switches to FV between samples %d and %d: it leaves FT at sample %s",
		                      run[1], changeAt, latestLanding, at and tostring (at - 1) or "never"))
	end
	check (landings[1] == landings[2], string.format ("both exports switch at the same sample (%d, %d)", landings[1], landings[2]))

	-- The real-time recording, where its audio stands against the exports'.
	local offset = alignment (unchanged, recording)
	print (string.format ("the recording starts at sample %d; its audio stands %d samples from the exports'", recordedAt,
	                      recordedAt + offset))
	-- A real-time roll does not start as an export does: the first tens of milliseconds
	-- differ, less and less as the plug-in's filters forget them. From 0.1 s on, and after the
	-- switch, the recording must be the export to well below anything audible.
	local tolerance = 1e-4
	local settledFrom = rate // 10
	local before, beforeAt = largestDifference (unchanged, recording, settledFrom + 1, changeAt, offset)
	check (before <= tolerance, string.format ("from sample %d to the change the recording is the export's (largest difference %.3g at sample %d)",
	                                           settledFrom, before, beforeAt))
	local recordedLanding = firstDifference (unchanged, recording, changeAt - period, frames, offset, tolerance)
	local exportLanding = firstDifference (unchanged, first, changeAt - period, frames, 0, tolerance)
	recordedLanding = recordedLanding and recordedLanding - 1 or -1
	exportLanding = exportLanding and exportLanding - 1 or -1
	print (string.format ("departs from FT by more than %g: export at sample %d, real-time recording at sample %d (%+d)",
	                      tolerance, exportLanding, recordedLanding, recordedLanding - exportLanding))
	check (math.abs (recordedLanding - exportLanding) < period,
	       string.format ("the real-time recording switches in the export's block: at sample %d, the export at %d",
	                      recordedLanding, exportLanding))
	local settled = math.max (landings[1], recordedLanding) + crossfade
	local after, afterAt = largestDifference (first, recording, settled, frames, offset)
	check (after <= tolerance, string.format ("from sample %d on the recording is the export's (largest difference %.3g at sample %d)",
	                                          settled - 1, after, afterAt))
	print (string.format ("LANDINGS first=%d second=%d realtime=%d (automation point %d)",
	                      landings[1], landings[2], recordedLanding, changeAt))
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	close_session ()
	if failures == 0 then
		print ("ARDOUR EXPORT TEST PASSED")
	else
		print (failures .. " CHECKS FAILED")
	end
end

if stage == "export" then
	exportStage ()
elseif stage == "reference" then
	referenceStage ()
elseif stage == "record" then
	recordStage ()
else
	error ("DUROVEX_STAGE must be export, reference or record")
end
