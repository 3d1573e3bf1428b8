-- What the Lua session tests share: checks, the Dummy backend, finding processors and
-- parameters, and one second of audio from the capture processor (durovex_capture.lua).
--   local support = dofile (os.getenv ("DUROVEX_TEST_DIR") .. "/session_support.lua")
local support = { failures = 0 }

function support.check (condition, what)
	if condition then
		print ("ok: " .. what)
	else
		print ("FAIL: " .. what)
		support.failures = support.failures + 1
	end
	return condition
end

-- Prints the line the harness looks for when every check passed.
function support.finish (passedLine)
	if support.failures == 0 then
		print (passedLine)
	else
		print (support.failures .. " CHECKS FAILED")
	end
end

-- The Dummy backend, whose inputs play the named generator, with periods of the given length
-- (256 samples when none is given).
function support.startEngine (device, rate, period)
	ARDOUR.config ():set_hide_dummy_backend (false)
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	assert (not backend:isnil (), "no Dummy backend")
	backend:set_device_name (device)
	backend:set_sample_rate (rate)
	backend:set_buffer_size (period or 256)
	assert (AudioEngine:start (false) == 0, "engine did not start")
end

function support.processorNamed (route, name)
	local i = 0
	while true do
		local p = route:nth_processor (i)
		if p:isnil () then return nil end
		if p:display_name () == name then return p end
		i = i + 1
	end
end

function support.parameterIndex (plugin, name)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == name then return i end
	end
	return nil
end

-- Starts a new capture in the route's capture processor and waits until it has one second of
-- audio: the left channel, then the right, and the number of samples per channel.
function support.capture (route)
	local tap = support.processorNamed (route, "Durovex Test Capture")
	local shmem = tap:to_insert ():plugin (0):to_luaproc ():shmem ()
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

-- Parameter changes ramp and crossfade, and Ardour recomputes its latencies: let both finish
-- before listening.
function support.settle ()
	ARDOUR.LuaAPI.usleep (750000)
end

return support
