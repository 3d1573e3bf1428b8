ardour {
	["type"] = "dsp",
	name = "Durovex Test Strings",
	category = "Utility",
	license = "MIT",
	author = "Durovex Corvantis",
	description = [[Plays two guitar strings (A2 and E3, each with a few harmonics) struck once a second, on both channels, in place of its input]]
}

-- Each string's partials are resonators that ring down after the stroke: a struck string with
-- the higher partials dying first, as a guitar's do. Deterministic, so that a bounce of it is
-- a fixed source for the tests.
local strokeInterval = 48000
local partials = {}
local position = 0

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
	strokeInterval = rate
	partials = {}
	for _, string in ipairs { { 110, 0.9 }, { 165, 0.6 } } do
		local fundamental, level = string[1], string[2]
		for harmonic = 1, 5 do
			local w = 2 * math.pi * fundamental * harmonic / rate
			-- Seconds for the partial to fall by 60 dB.
			local ringTime = 2.5 / harmonic
			local r = 10 ^ (-3 / (ringTime * rate))
			partials[#partials + 1] = {
				a1 = 2 * r * math.cos (w), a2 = -r * r,
				strike = level * 0.15 / harmonic * math.sin (w),
				y1 = 0, y2 = 0 }
		end
	end
	position = 0
end

function dsp_run (ins, outs, n_samples)
	local left, right = outs[1]:array (), outs[2]:array ()
	for i = 1, n_samples do
		local excite = (position % strokeInterval == 0) and 1 or 0
		local sum = 0
		for _, p in ipairs (partials) do
			local y = p.a1 * p.y1 + p.a2 * p.y2 + excite * p.strike
			p.y2 = p.y1
			p.y1 = y
			sum = sum + y
		end
		left[i] = sum
		right[i] = sum
		position = position + 1
	end
end
