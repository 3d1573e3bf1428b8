-- Checks that Ardour lines a track through the plug-in up with a dry copy of its input: two
-- tracks record the same noise, one of them plays it back through the plug-in (amplifier and
-- cabinets off), and the master bus hears the plug-in track on its left and the dry track on its
-- right. The lag between the two, found by cross-correlation, must be 0 with the limiter on from
-- the start, switched off, switched on while the transport rolls, with the plug-in switched off
-- by its own switch, and in a reloaded session; Ardour must show the plug-in's latency as the
-- delay the plug-in puts on the signal.
--
-- Environment: DUROVEX_TEST_DIR (this folder), DUROVEX_WORK_DIR (an empty folder),
-- DUROVEX_SAMPLE_RATE (default 48000).
io.stdout:setvbuf ("no")

local support = dofile (os.getenv ("DUROVEX_TEST_DIR") .. "/session_support.lua")
local check = support.check

local workDir = os.getenv ("DUROVEX_WORK_DIR")
local rate = tonumber (os.getenv ("DUROVEX_SAMPLE_RATE") or "48000")
local sessionDir = workDir .. "/latency"
local sessionName = "latency"
local pluginName = "Durovex Corvantis"
-- The plug-in's delay at the rates the test runs at: the amplifier slot's (the oversampling
-- filters' at the highest factor of the rate, which every path has) and the limiter's look-ahead.
local pluginDelay = { [44100] = 31, [48000] = 33, [96000] = 56 }
local maximumLag = 200

local function setParameter (processor, name, value)
	local index = support.parameterIndex (processor:to_insert ():plugin (0), name)
	assert (index ~= nil, "no parameter " .. name)
	ARDOUR.LuaAPI.set_processor_param (processor, index, value)
end

local function waitFor (condition, what)
	for _ = 1, 250 do
		if condition () then return end
		ARDOUR.LuaAPI.usleep (20000)
	end
	error (what)
end

local function stop ()
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function () return not Session:transport_rolling () end, "transport does not stop")
end

-- Plays from the start of the recording.
local function rollFromStart ()
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustRoll, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function ()
		return Session:transport_rolling () and Session:transport_sample () < rate
	end, "transport does not roll from the start")
end

-- The lag (in samples, positive when the left is late) at which the left channel of the
-- capture best matches its right, searched within maximumLag either way.
local function lagOf (samples, capacity)
	local from, length = maximumLag + 1, 8192
	local bestLag, best = 0, -math.huge
	for lag = -maximumLag, maximumLag do
		local sum = 0
		for k = from, from + length - 1 do
			sum = sum + samples[k + lag] * samples[capacity + k]
		end
		if sum > best then
			best, bestLag = sum, lag
		end
	end
	return bestLag, best
end

local function checkAligned (what, processor)
	support.settle ()
	local lag, match = lagOf (support.capture (Session:master_out ()))
	local latency = processor:signal_latency ()
	print (string.format ("%s: the plug-in track arrives %d samples late; Ardour shows a latency of %d", what, lag, latency))
	check (match > 0, what .. ": both tracks reach the master bus")
	check (lag == 0, what .. ": the plug-in track is lined up with the dry track")
	check (latency == pluginDelay[rate], what .. ": Ardour shows the plug-in's delay as its latency")
end

local function connect (route, inputs, masterInput)
	route:input ():disconnect_all (nil)
	for c = 0, 1 do
		route:input ():connect (route:input ():audio (c), inputs[c + 1], nil)
	end
	-- Only the first output reaches the master bus, on the channel given.
	route:output ():disconnect_all (nil)
	route:output ():connect (route:output ():audio (0), masterInput, nil)
end

local function tracks ()
	return { Session:route_by_name ("Limited"):to_track (), Session:route_by_name ("Dry"):to_track () }
end

local function newSession ()
	assert (create_session (sessionDir, sessionName, rate), "cannot create session")
	for _, name in ipairs ({ "Limited", "Dry" }) do
		Session:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
	end
	local master = Session:master_out ()
	local tap = ARDOUR.LuaAPI.new_luaproc (Session, "Durovex Test Capture")
	assert (not tap:isnil (), "capture processor not found")
	assert (master:add_processor_by_index (tap, 0, nil, true) == 0, "cannot add the capture processor")
	local inputs = { "system:capture_1", "system:capture_2" }
	local limited, dry = table.unpack (tracks ())
	connect (limited, inputs, master:input ():audio (0):name ())
	connect (dry, inputs, master:input ():audio (1):name ())

	local processor = ARDOUR.LuaAPI.new_plugin (Session, pluginName, ARDOUR.PluginType.LXVST, "")
	assert (not processor:isnil (), "plug-in not found by Ardour")
	assert (limited:add_processor_by_index (processor, 0, nil, true) == 0, "cannot add the plug-in")
	-- The chain is the gains and the limiter alone, at unity gain.
	setParameter (processor, "ampOn", 0)
	setParameter (processor, "cabOnA", 0)
	setParameter (processor, "cabOnB", 0)
	setParameter (processor, "outputVolume", 0.5)
	setParameter (processor, "limiterOn", 1)
	return processor
end

-- Both tracks record the same three seconds of noise, and then play them back.
local function recordNoise ()
	for _, track in ipairs (tracks ()) do
		track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	end
	Session:maybe_enable_record (false)
	rollFromStart ()
	ARDOUR.LuaAPI.usleep (3000000)
	stop ()
	Session:disable_record (false, false)
	for _, track in ipairs (tracks ()) do
		track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
		waitFor (function () return not track:playlist ():region_list ():empty () end, "nothing was recorded")
		track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorDisk, PBD.GroupControlDisposition.NoGroup)
	end
end

-- Ardour must not be left holding a session's objects through Lua when the session closes.
local function closeSession ()
	collectgarbage ()
	close_session ()
end

--------------------------------------------------------------------------------
support.startEngine ("Uniform White Noise", rate)
do
	local processor = newSession ()
	recordNoise ()
	rollFromStart ()
	checkAligned ("limiter on from the start", processor)
	setParameter (processor, "limiterOn", 0)
	rollFromStart ()
	checkAligned ("limiter switched off", processor)
	rollFromStart ()
	setParameter (processor, "limiterOn", 1)
	checkAligned ("limiter switched on while rolling", processor)
	rollFromStart ()
	setParameter (processor, "onBypass", 0)
	checkAligned ("plug-in switched off by its own switch", processor)
	setParameter (processor, "onBypass", 1)
	stop ()
	assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
end
closeSession ()

assert (load_session (sessionDir, sessionName), "cannot reload the session")
do
	local processor = support.processorNamed (Session:route_by_name ("Limited"), pluginName)
	assert (processor ~= nil, "plug-in missing from the reloaded session")
	rollFromStart ()
	checkAligned ("limiter on in the reloaded session", processor)
	stop ()
end
closeSession ()

support.finish ("ARDOUR LATENCY TEST PASSED")
