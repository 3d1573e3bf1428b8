ardour {
	["type"] = "dsp",
	name = "Durovex Test Capture",
	category = "Utility",
	license = "MIT",
	author = "Durovex Corvantis",
	description = [[Passes stereo audio through unchanged and records one second of it into shared memory whenever the session asks]]
}

-- Shared memory layout, in 32-bit slots:
--   [0] samples recorded so far (written here)
--   [1] capacity in samples per channel
--   [2] capture request number (written by the session)
--   [3] request number being served (written here)
--   [4 ...] left channel, then right channel
local header = 4
local capacity = 0
local served = 0

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
	capacity = rate
end

function dsp_configure (ins, outs)
	local shmem = self:shmem ()
	shmem:allocate (header + 2 * capacity)
	shmem:clear ()
	shmem:to_int (1):array ()[1] = capacity
end

function dsp_run (ins, outs, n_samples)
	local shmem = self:shmem ()
	local requested = shmem:atomic_get_int (2)
	if requested ~= served then
		served = requested
		shmem:atomic_set_int (0, 0)
		shmem:atomic_set_int (3, served)
	end

	local recorded = shmem:atomic_get_int (0)
	local n = math.min (n_samples, capacity - recorded)
	for c = 1, 2 do
		if ins[c] ~= outs[c] then
			ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples)
		end
		if n > 0 and served > 0 then
			ARDOUR.DSP.copy_vector (shmem:to_float (header + (c - 1) * capacity + recorded), ins[c], n)
		end
	end
	if n > 0 and served > 0 then
		shmem:atomic_set_int (0, recorded + n)
	end
end
