-- Automated changes that the plug-in defers (amplifier type, amplifier channel, cabinet type)
-- in a headless Ardour session on the Dummy backend: exported twice through Ardour's export and
-- once more without each change, bounced through the plug-in twice and once more without each
-- change, and recorded in real time onto a second track. Two exports must equal each other
-- sample for sample, and so must two bounces made back to back; each change must land where
-- it is due in the exports and the bounces, and the real-time recording must land every change
-- at the exports' sample and sound like them.
--
-- Run in stages, each a luasession of its own (see ardour_host_test.sh):
--   DUROVEX_STAGE=export     builds and saves the session, exports it twice
--   DUROVEX_STAGE=reference  reloads it, exports it once without each change
--   DUROVEX_STAGE=record     reloads it, records it in real time, bounces it, compares everything
-- Environment: DUROVEX_WORK_DIR (the stages' shared folder).
io.stdout:setvbuf ("no")

local support = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "session_support.lua")
local check = support.check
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

-- Each change steps its parameter once, and is heard its span of audio after the first sample
-- of the block that brings it. Ardour splits its blocks at automation points, so that block
-- starts at the point. The points lie on ticks of the session's 120 bpm (1920 to the beat,
-- 12.5 samples): automation lists are kept in music time, and Ardour splits a block at a
-- point between two ticks but sends the new value only with the next cycle. The channel and
-- cabinet points lie off the block grids (1024 samples in playback and exports, 8192 in
-- bounces); the cabinet's lies beyond the first 3 s of playback, after which the audio thread
-- of the real-time recording no longer waits for the work.
local changes = {
	{ parameter = "ampType", from = 0.0, to = 1.0, at = 96000, span = rate // 20, what = "amplifier type (FT to FV)" },
	{ parameter = "ampChannel", from = 0.0, to = 1.0, at = 120325, span = rate // 20, what = "amplifier channel" },
	{ parameter = "cabTypeA", from = 0.0, to = 1.0, at = 168575, span = rate // 40, what = "type of cabinet A" },
}
-- The cabinets' responses begin with the sound's way to the microphone: a change before them
-- is heard that many samples after it lands.
local landingWindow = 64
-- How far, in samples, the real-time recording's audio may stand from the exports'.
local alignmentRange = 8192

local function startEngine () support.startEngine ("Silence", rate, period) end

local function pluginProcessor (track) return support.processorNamed (track, pluginName) end

local function parameterIndex (processor, name)
	local index = support.parameterIndex (processor:to_insert ():plugin (0), name)
	assert (index ~= nil, "the plug-in has no parameter " .. name)
	return index
end

local function automationControl (processor, name)
	return processor:to_automatable ():automation_control (
		Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, parameterIndex (processor, name)), false)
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

-- A region's two channels (one file each), their raw data, and its length.
local function readRegion (region)
	local channels, data, frames = {}, {}
	for c = 0, 1 do
		local samples, raw, length = readWav (region:source (c):to_filesource ():path ())
		channels[c + 1], data[c + 1], frames = samples[1], raw, length
	end
	return channels, table.concat (data), frames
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

local function automate (processor, change)
	local al, cl = ARDOUR.LuaAPI.plugin_automation (processor, parameterIndex (processor, change.parameter))
	assert (not al:isnil (), change.parameter .. " cannot be automated")
	cl:set_interpolation (Evoral.InterpolationStyle.Discrete)
	cl:add (Temporal.timepos_t (0), change.from, false, false)
	cl:add (Temporal.timepos_t (change.at), change.to, false, false)
	local points = {}
	for event in cl:events ():iter () do points[#points + 1] = event.when:samples () .. "=" .. event.value end
	check (table.concat (points, " ") == "0=" .. change.from .. " " .. change.at .. "=" .. change.to,
	       string.format ("the %s automation steps from %s to %s at sample %d (points: %s)", change.parameter,
	                      change.from, change.to, change.at, table.concat (points, " ")))
	automationControl (processor, change.parameter):set_automation_state (ARDOUR.AutoState.Play)
end

-- Runs fn with the change's automation off and its parameter held at its first value.
local function withoutChange (processor, change, fn)
	local control = automationControl (processor, change.parameter)
	control:set_automation_state (ARDOUR.AutoState.Off)
	control:set_value (change.from, PBD.GroupControlDisposition.NoGroup)
	local result = fn ()
	control:set_automation_state (ARDOUR.AutoState.Play)
	return result
end

local function referenceName (change) return "without-" .. change.parameter end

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
	-- Recordings and bounces in files that readWav reads.
	Session:cfg ():set_native_file_header_format (ARDOUR.HeaderFormat.WAVE)
	local track = Session:new_audio_track (2, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true, false):front ()
	writeSource (track)
	local processor = ARDOUR.LuaAPI.new_plugin (Session, pluginName, ARDOUR.PluginType.LXVST, "")
	assert (not processor:isnil (), "plug-in not found by Ardour")
	assert (track:add_processor_by_index (processor, 0, nil, true) == 0, "cannot add the plug-in to the track")
	for _, change in ipairs (changes) do automate (processor, change) end
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
	export ("first")
	export ("second")
	endAfterExports ()
end

-- The same session without one change at a time. Each reference is an export of its own: one
-- that an earlier run of the stage finished (Ardour may die after an export) is kept.
local function referenceStage ()
	startEngine ()
	assert (load_session (sessionDir, sessionName), "cannot reload the session")
	local processor = pluginProcessor (Session:route_by_name ("Guitar"):to_track ())
	for _, change in ipairs (changes) do
		local done = exportDir .. "/" .. referenceName (change) .. ".done"
		local marker = io.open (done)
		if marker then
			marker:close ()
		else
			withoutChange (processor, change, function () export (referenceName (change)) end)
			assert (io.open (done, "w")):close ()
		end
	end
	endAfterExports ()
end

--------------------------------------------------------------------------------
-- A real-time recording and bounces of the same, and the comparisons.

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
	return readRegion (region), region:position ():samples ()
end

-- The track rendered on the calling thread up to and including the plug-in.
local function bounce (track, processor, name)
	local started = ARDOUR.LuaAPI.monotonic_time ()
	local region = track:bounce_range (0, renderLength, ARDOUR.InterThreadInfo (), processor, true, name)
	assert (not region:isnil (), "the bounce " .. name .. " failed")
	print (string.format ("bounced %s in %.2f s", name, (ARDOUR.LuaAPI.monotonic_time () - started) / 1e6))
	return region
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

-- The sample (counted from 0) from which run leaves reference, from some way before the
-- change on; -1 where it never does.
local function landing (reference, run, change, offset, tolerance)
	local at = firstDifference (reference, run, change.at - period, renderLength, offset or 0, tolerance or 0)
	return at and at - 1 or -1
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
-- before the first change.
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
	local processor = pluginProcessor (guitar)
	assert (processor ~= nil, "the plug-in is missing from the reloaded session")
	local recording, recordedAt = recordInRealTime (guitar)
	-- The first bounce starts from the automation's first values, which Ardour gives the
	-- plug-in while the transport stands at the start; the second, made at once after it, from
	-- where the first left the plug-in. Then one without each change.
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function ()
		for _, change in ipairs (changes) do
			if ARDOUR.LuaAPI.get_processor_param (processor, parameterIndex (processor, change.parameter), true) ~= change.from then
				return false
			end
		end
		return Session:transport_sample () == 0
	end, 5, "the plug-in to take the automation's first values")
	-- Their files are read once all are made: while the script reads, Ardour would go on
	-- processing at the start, and give the plug-in the first values between the two bounces.
	local bounceRegions = { bounce (guitar, processor, "bounce-first"), bounce (guitar, processor, "bounce-second") }
	local withoutRegions = {}
	for k, change in ipairs (changes) do
		withoutRegions[k] = withoutChange (processor, change,
			function () return bounce (guitar, processor, "bounce-" .. referenceName (change)) end)
	end
	local bounces, bouncedWithout = {}, {}
	for k, region in ipairs (bounceRegions) do bounces[k] = { readRegion (region) } end
	for k, region in ipairs (withoutRegions) do bouncedWithout[k] = readRegion (region) end
	-- The delay the plug-in reports, as Ardour has taken it: the amplifier slot's (as late as
	-- its highest oversampling factor) and the limiter's look-ahead, which alone lies after the
	-- point where each of these changes is made.
	local latency = processor:signal_latency ()
	local lookAhead = 23 -- the limiter's, at 48 kHz

	local first, firstData, firstFrames = readWav (exportDir .. "/first.wav")
	local second, secondData, secondFrames = readWav (exportDir .. "/second.wav")
	local without = {}
	for k, change in ipairs (changes) do without[k] = readWav (exportDir .. "/" .. referenceName (change) .. ".wav") end
	local frames = renderLength
	check (firstFrames == frames and secondFrames == frames,
	       string.format ("the exports hold %d samples (first %d, second %d)", frames, firstFrames, secondFrames))

	-- The two exports.
	local differsAt = firstDifference (first, second, 1, frames, 0, 0)
	check (firstData == secondData, differsAt == nil and "the two exports are identical sample for sample"
		or string.format ("the two exports are identical sample for sample: they differ from sample %d on (largest difference %.6f)",
		                  differsAt - 1, largestDifference (first, second, 1, frames, 0)))

	-- Where each change lands in the exports: where they leave the export without it. In an
	-- export (as in playback) Ardour reads the track ahead by the plug-in's latency, to
	-- compensate it, but sends the automation at the transport's position: the change reaches
	-- the plug-in that many samples late against the audio, and is heard behind the limiter's
	-- look-ahead alone.
	local exportLandings = {}
	for k, change in ipairs (changes) do
		local due = change.at + change.span + lookAhead
		local a, b = landing (without[k], first, change), landing (without[k], second, change)
		exportLandings[k] = a
		check (a == b and a >= due and a < due + landingWindow,
		       string.format ("the exports land the %s at or up to %d samples after sample %d (point %d + %d + look-ahead %d): first at %d, second at %d",
		                      change.what, landingWindow - 1, due, change.at, change.span, lookAhead, a, b))
	end

	-- The bounces, made back to back: the second starts from the automation's first values, not
	-- from where the first one left the plug-in.
	local bounced, bouncedData, bouncedFrames = table.unpack (bounces[1])
	check (bouncedFrames == frames and bounces[2][3] == frames,
	       string.format ("the bounces hold %d samples (first %d, second %d)", frames, bouncedFrames, bounces[2][3]))
	differsAt = firstDifference (bounced, bounces[2][1], 1, frames, 0, 0)
	check (bouncedData == bounces[2][2], differsAt == nil and "two bounces made back to back are identical sample for sample"
		or string.format ("two bounces made back to back are identical sample for sample: they differ from sample %d on (largest difference %.6f)",
		                  differsAt - 1, largestDifference (bounced, bounces[2][1], 1, frames, 0)))
	-- Ardour restarts the plug-in for a bounce, which starts at the range's start with no
	-- pre-roll: the values the automation gives its first block are taken at once, and it
	-- sounds like the export from its first sample. It drops the plug-in's first latency
	-- samples and sends the automation with the audio it belongs to: its audio stands where the
	-- export's does, and each change lands the latency earlier.
	local tolerance = 1e-4
	local before, beforeAt = largestDifference (first, bounced, 1, changes[1].at, 0)
	check (before <= tolerance, string.format ("from its first sample to the first change the bounce is the export's (largest difference %.3g at sample %d)",
	                                           before, beforeAt))
	local bounceLandings = {}
	for k, change in ipairs (changes) do
		local due = change.at + change.span + lookAhead - latency
		local at = landing (bouncedWithout[k], bounced, change)
		bounceLandings[k] = at
		-- Within a sample: the first samples of a crossfade add so little that whether they change
		-- a sample at all depends on the few millionths by which bounce and export differ.
		check (at >= due and at < due + landingWindow and math.abs (at + latency - exportLandings[k]) <= 1,
		       string.format ("the bounce lands the %s at or up to %d samples after sample %d (point %d + %d + look-ahead %d - latency %d), the latency before the exports: at %d, the exports at %d",
		                      change.what, landingWindow - 1, due, change.at, change.span, lookAhead, latency, at, exportLandings[k]))
	end

	-- The real-time recording, where its audio stands against the exports'.
	local offset = alignment (without[1], recording)
	print (string.format ("the recording starts at sample %d; its audio stands %d samples from the exports'", recordedAt,
	                      recordedAt + offset))
	-- A real-time roll does not start as an export does: the first tens of milliseconds
	-- differ, less and less as the plug-in's filters forget them. From 0.1 s on the recording
	-- must be the export to well below anything audible, and leave the export without a
	-- change at the sample where the export with it does.
	local settledFrom = rate // 10
	before, beforeAt = largestDifference (without[1], recording, settledFrom + 1, changes[1].at, offset)
	check (before <= tolerance, string.format ("from sample %d to the first change the recording is the export's (largest difference %.3g at sample %d)",
	                                           settledFrom, before, beforeAt))
	local recordedLandings = {}
	for k, change in ipairs (changes) do
		local recorded = landing (without[k], recording, change, offset, tolerance)
		local exported = landing (without[k], first, change, 0, tolerance)
		recordedLandings[k] = recorded
		check (recorded == exported,
		       string.format ("the real-time recording departs from the export without the %s by more than %g at the export's sample: at %d, the export at %d",
		                      change.what, tolerance, recorded, exported))
	end
	local after, afterAt = largestDifference (first, recording, settledFrom + 1, frames, offset)
	check (after <= tolerance, string.format ("from sample %d to the end, across every change, the recording is the export's (largest difference %.3g at sample %d)",
	                                          settledFrom, after, afterAt))
	for k, change in ipairs (changes) do
		print (string.format ("LANDING %s point=%d exports=%d bounces=%d realtime=%d (latency %d)", change.parameter,
		                      change.at, exportLandings[k], bounceLandings[k], recordedLandings[k], latency))
	end
	close_session ()
	support.finish ("ARDOUR EXPORT TEST PASSED")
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
