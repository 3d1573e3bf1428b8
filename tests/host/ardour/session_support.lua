-- What the Lua sessions of the Ardour tests share. Loaded with dofile from the folder of the
-- script that uses it.
local support = {}

-- Ardour's Dummy backend, with the named device on its inputs.
function support.startEngine (device, rate, period)
	ARDOUR.config ():set_hide_dummy_backend (false)
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	assert (not backend:isnil (), "no Dummy backend")
	backend:set_device_name (device)
	backend:set_sample_rate (rate)
	backend:set_buffer_size (period)
	assert (AudioEngine:start (false) == 0, "engine did not start")
end

-- The track's processor of that name, or nil.
function support.processorNamed (track, name)
	local i = 0
	while true do
		local p = track:nth_processor (i)
		if p:isnil () then return nil end
		if p:display_name () == name then return p end
		i = i + 1
	end
end

return support
