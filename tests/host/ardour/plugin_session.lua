-- Loads the plug-in on a track of a headless Ardour session on the Dummy backend, passes a
-- 1 kHz test signal through it, changes parameters, and checks that a saved and reloaded
-- session gives the plug-in back with the same settings and the same sound.
--
-- Environment: DUROVEX_WORK_DIR (an empty folder), DUROVEX_PARAMETER_CHANGES
-- ("name=value;name=value", plug-in parameter names and normalised values).
io.stdout:setvbuf ("no")

local workDir = os.getenv ("DUROVEX_WORK_DIR")
local changes = os.getenv ("DUROVEX_PARAMETER_CHANGES") or ""
local sessionDir = workDir .. "/session"
local sessionName = "durovex"
local trackName = "Guitar"
local pluginName = "Durovex Corvantis"
local expectedUniqueId = "1480741489" -- 'XBRq'
local expectedParameters = 44

local failures = 0
local function check (condition, what)
	if condition then
		print ("ok: " .. what)
	else
		print ("FAIL: " .. what)
		failures = failures + 1
	end
	return condition
end

local support = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "session_support.lua")

local function startEngine () support.startEngine ("Sine Wave 1K, 1/3 Oct", 48000, 256) end

local function findTrack ()
	local route = Session:route_by_name (trackName)
	assert (not route:isnil (), "no track " .. trackName)
	return route:to_track ()
end

local processorNamed = support.processorNamed

local function pluginOf (processor)
	return processor:to_insert ():plugin (0)
end

-- Starts a new capture in the capture processor and waits until it has one second of audio.
local function capture (track)
	local shmem = pluginOf (processorNamed (track, "Durovex Test Capture")):to_luaproc ():shmem ()
	local request = shmem:atomic_get_int (2) + 1
	shmem:atomic_set_int (2, request)
	local capacity = shmem:to_int (1):array ()[1]
	for _ = 1, 200 do
		if shmem:atomic_get_int (3) == request and shmem:atomic_get_int (0) == capacity then
			local data = shmem:to_float (4):array ()
			local samples = {}
			for k = 1, 2 * capacity do samples[k] = data[k] end
			return samples, capacity
		end
		ARDOUR.LuaAPI.usleep (50000)
	end
	error ("no audio reached the capture processor")
end

local function writeSamples (samples, name)
	local file = io.open (workDir .. "/" .. name .. ".f32", "wb")
	for k = 1, #samples do file:write (string.pack ("<f", samples[k])) end
	file:close ()
end

local function measure (samples)
	local finite, sum, peak = true, 0, 0
	for k = 1, #samples do
		local v = samples[k]
		if v ~= v or v == math.huge or v == -math.huge then finite = false else
			sum = sum + v * v
			peak = math.max (peak, math.abs (v))
		end
	end
	return finite, math.sqrt (sum / #samples), peak
end

local function roll ()
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	for _ = 1, 100 do
		if Session:transport_rolling () then return end
		ARDOUR.LuaAPI.usleep (20000)
	end
	error ("transport does not roll")
end

local function settle ()
	-- Parameter changes ramp and crossfade; let them finish before listening.
	ARDOUR.LuaAPI.usleep (750000)
end

local function parameterIndex (plugin, name)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == name then return i end
	end
	return nil
end

local function parameterValues (processor)
	local values = {}
	for i = 0, pluginOf (processor):parameter_count () - 1 do
		values[i] = ARDOUR.LuaAPI.get_processor_param (processor, i)
	end
	return values
end

--------------------------------------------------------------------------------
startEngine ()
assert (create_session (sessionDir, sessionName, 48000), "cannot create session")

local track = Session:new_audio_track (2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false):front ()
check (track:n_inputs ():n_audio () == 2, "stereo track")
-- Listen to the inputs (the Dummy backend's generators) while the transport rolls.
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

-- The capture goes first, then the plug-in in front of it.
local tap = ARDOUR.LuaAPI.new_luaproc (Session, "Durovex Test Capture")
assert (not tap:isnil (), "capture processor not found")
assert (track:add_processor_by_index (tap, 0, nil, true) == 0, "cannot add the capture processor")

local processor = ARDOUR.LuaAPI.new_plugin (Session, pluginName, ARDOUR.PluginType.LXVST, "")
assert (not processor:isnil (), "plug-in not found by Ardour")
assert (track:add_processor_by_index (processor, 0, nil, true) == 0, "cannot add the plug-in to the track")

local plugin = pluginOf (processor)
check (plugin:name () == pluginName, "plug-in name is " .. plugin:name ())
check (plugin:unique_id () == expectedUniqueId, "unique id is " .. plugin:unique_id ())
check (plugin:parameter_count () == expectedParameters, "parameter count is " .. plugin:parameter_count ())
local labels = {}
for i = 0, plugin:parameter_count () - 1 do labels[#labels + 1] = plugin:parameter_label (i) end
print ("parameters: " .. table.concat (labels, ", "))

roll ()
settle ()
local before = capture (track)
writeSamples (before, "default")
local finite, rmsBefore, peakBefore = measure (before)
print (string.format ("default settings: rms %.6f peak %.6f", rmsBefore, peakBefore))
check (finite, "output with default settings is finite")
check (rmsBefore > 1e-4, "output with default settings is not silent")

for name, value in string.gmatch (changes, "([^=;]+)=([^;]+)") do
	local index = parameterIndex (plugin, name)
	if check (index ~= nil, "parameter " .. name .. " exists") then
		ARDOUR.LuaAPI.set_processor_param (processor, index, tonumber (value))
	end
end
settle ()
local after = capture (track)
writeSamples (after, "changed")
local finiteAfter, rmsAfter, peakAfter = measure (after)
print (string.format ("changed settings: rms %.6f peak %.6f", rmsAfter, peakAfter))
check (finiteAfter, "output with changed settings is finite")
check (rmsAfter > 1e-4, "output with changed settings is not silent")
check (math.abs (rmsAfter - rmsBefore) > 0.05 * rmsBefore, "the parameters change the sound")

local saved = parameterValues (processor)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
assert (Session:save_state ("", false, false, false, false, false) == 0, "cannot save the session")
close_session ()

--------------------------------------------------------------------------------
assert (load_session (sessionDir, sessionName), "cannot reload the session")
track = findTrack ()
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
processor = processorNamed (track, pluginName)
assert (processor ~= nil, "plug-in missing from the reloaded session")
plugin = pluginOf (processor)
local restored = parameterValues (processor)
local same = true
for i, value in pairs (saved) do
	if math.abs (restored[i] - value) > 1e-5 then
		print (string.format ("parameter %s: saved %.6f, reloaded %.6f", plugin:parameter_label (i), value, restored[i]))
		same = false
	end
end
check (same, "the reloaded session restores every parameter")

roll ()
settle ()
local reloaded = capture (track)
writeSamples (reloaded, "reloaded")
local finiteReloaded, rmsReloaded = measure (reloaded)
print (string.format ("reloaded session: rms %.6f", rmsReloaded))
check (finiteReloaded, "output after reloading is finite")
check (math.abs (rmsReloaded - rmsAfter) < 0.02 * rmsAfter, "the reloaded session sounds like the saved one")
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
close_session ()

if failures == 0 then
	print ("ARDOUR SESSION TEST PASSED")
else
	print (failures .. " CHECKS FAILED")
end
