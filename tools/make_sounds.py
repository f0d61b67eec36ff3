#!/usr/bin/env python3
"""Synthesises every sound clip of kiddoc into assets/sounds/.

Each clip is built from sine partials, filtered noise and envelopes, using only
the Python standard library. The output is deterministic: every sound draws its
noise from its own random generator seeded from the sound's name, so running the
script again writes the same bytes.

Files are 16-bit mono PCM WAV at 22050 Hz, one per sound, named "<Name>.wav".
One-shot clips get short raised-cosine fades at both ends; looping clips are
built so their last sample runs straight into their first one and they start on
a zero crossing. Every clip is normalised to a peak of -3 dBFS.

Usage: tools/make_sounds.py [--out DIR] [--only NAME ...] [--list] [--quiet]
"""

import argparse
import math
import os
import random
import struct
import sys
import wave
import zlib

RATE = 22050
PEAK = 10.0 ** (-3.0 / 20.0)   # -3 dBFS
TAU = 2.0 * math.pi
PARTIAL_LIMIT = 9500.0          # partials above this are dropped (no aliasing)


# ---------------------------------------------------------------------------
# Small building blocks
# ---------------------------------------------------------------------------

def ns(seconds):
    """Number of samples in a duration."""
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * ns(seconds)


def rng_for(name):
    """A random generator private to one sound, seeded from its name."""
    return random.Random(zlib.crc32(name.encode("utf-8")))


def midi(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


_NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """Frequency of a note such as "C5", "F#4" or "Bb3"."""
    letter = name[0]
    rest = name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return midi(12 * (int(rest) + 1) + _NOTE_INDEX[letter] + shift)


def osc(n, freq, partials=((1, 1.0),), phase=0.0):
    """Additive oscillator.

    freq is a number or a function of time (seconds) returning Hz. partials is
    a list of (multiple, amplitude). Partials that would pass PARTIAL_LIMIT are
    faded out smoothly, so sweeps never alias.
    """
    out = [0.0] * n
    sin = math.sin
    if not callable(freq):
        f = float(freq)
        parts = [(k, a) for k, a in partials if k * f < PARTIAL_LIMIT]
        step = TAU * f / RATE
        for i in range(n):
            p = phase + step * i
            s = 0.0
            for k, a in parts:
                s += a * sin(k * p)
            out[i] = s
        return out
    ph = phase
    top = PARTIAL_LIMIT
    low = PARTIAL_LIMIT * 0.85
    for i in range(n):
        f = freq(i / RATE)
        s = 0.0
        for k, a in partials:
            kf = k * f
            if kf >= top:
                continue
            if kf > low:
                a *= (top - kf) / (top - low)
            s += a * sin(k * ph)
        out[i] = s
        ph += TAU * f / RATE
    return out


def white(n, rng):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def mix_into(dst, src, start=0, gain=1.0, wrap=False):
    """Adds src into dst from sample index start (wrapping around if asked)."""
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        if j >= 0:
            dst[j] += v * gain
    return dst


def env_fn(n, fn):
    """Envelope from a function of time."""
    return [fn(i / RATE) for i in range(n)]


def taper_end(x, seconds=0.006):
    """Eases the last few milliseconds of a piece down to silence."""
    n = len(x)
    r = min(n, max(1, ns(seconds)))
    for i in range(r):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / r)
    return x


def perc(n, attack, decay):
    """Raised-cosine attack, exponential decay (time constant), eased end."""
    a = max(1, ns(attack))
    out = [0.0] * n
    exp = math.exp
    for i in range(n):
        if i < a:
            out[i] = 0.5 - 0.5 * math.cos(math.pi * i / a)
        else:
            out[i] = exp(-(i - a) / (decay * RATE))
    return taper_end(out)


def gate(n, attack, release, hold_level=1.0):
    """Attack ramp, steady level, release ramp at the very end."""
    a = max(1, ns(attack))
    r = max(1, ns(release))
    out = [hold_level] * n
    for i in range(min(a, n)):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(r, n)):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / r)
    return out


def hump(n, power=1.0):
    """A single smooth rise-and-fall over the whole length."""
    return [math.sin(math.pi * i / max(1, n - 1)) ** power for i in range(n)]


def svf(x, fc, q=0.707, mode="lp"):
    """Zero-delay state-variable filter. fc may be a function of time."""
    out = [0.0] * len(x)
    k = 1.0 / q
    ic1 = ic2 = 0.0
    tan = math.tan
    pi_over_rate = math.pi / RATE
    top = RATE * 0.45
    varying = callable(fc)
    if not varying:
        g = tan(pi_over_rate * min(fc, top))
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
    for i, v0 in enumerate(x):
        if varying:
            g = tan(pi_over_rate * max(10.0, min(fc(i / RATE), top)))
            a1 = 1.0 / (1.0 + g * (g + k))
            a2 = g * a1
            a3 = g * a2
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "lp":
            out[i] = v2
        elif mode == "bp":
            out[i] = k * v1
        else:
            out[i] = v0 - k * v1 - v2
    return out


def smooth_random(n, rng, rate, lo=0.0, hi=1.0, power=1.0, loop=False):
    """Random control curve: new random targets at about `rate` Hz, eased between.

    With loop=True the curve ends where it began, so it repeats seamlessly.
    """
    segments = max(1, int(round(n * rate / RATE)))
    step = n / segments
    points = [lo + (hi - lo) * rng.random() ** power for _ in range(segments + 1)]
    if loop:
        points[-1] = points[0]
    out = [0.0] * n
    for i in range(n):
        pos = i / step
        j = min(int(pos), segments - 1)
        w = 0.5 - 0.5 * math.cos(math.pi * (pos - j))
        out[i] = points[j] * (1.0 - w) + points[j + 1] * w
    return out


def bell(n, f, decay, partials=((1, 1.0), (2, 0.3), (3, 0.1)), attack=0.002):
    """Struck tone: every partial decays, higher ones faster."""
    out = [0.0] * n
    a = max(1, ns(attack))
    parts = [(TAU * f * k / RATE, amp, 1.0 / (decay * RATE / k ** 0.6))
             for k, amp in partials if f * k < PARTIAL_LIMIT]
    sin = math.sin
    exp = math.exp
    for i in range(n):
        s = 0.0
        for w, amp, d in parts:
            s += amp * exp(-i * d) * sin(w * i)
        if i < a:
            s *= 0.5 - 0.5 * math.cos(math.pi * i / a)
        out[i] = s
    return taper_end(out)


def grain(length, rng, fc, q=1.0, mode="bp"):
    """A short windowed burst of filtered noise."""
    n = max(4, ns(length))
    x = svf(white(n, rng), fc, q, mode)
    return mul(x, hump(n))


def loop_noise(n, rng, filt, xfade=0.08):
    """Filtered noise that repeats seamlessly every n samples."""
    pre = ns(0.1)
    xf = ns(xfade)
    y = filt(white(pre + n + xf, rng))[pre:]
    out = y[:n]
    for i in range(xf):
        w = (i / xf) * math.pi / 2.0
        out[i] = y[i] * math.sin(w) + y[n + i] * math.cos(w)
    return out


# ---------------------------------------------------------------------------
# Finishing
# ---------------------------------------------------------------------------

def dc_block(x, r=0.995):
    out = [0.0] * len(x)
    prev_in = prev_out = 0.0
    for i, v in enumerate(x):
        y = v - prev_in + r * prev_out
        prev_in = v
        prev_out = y
        out[i] = y
    return out


def normalise(x, peak=PEAK):
    top = max(abs(v) for v in x)
    if top <= 0.0:
        return x
    return scale(x, peak / top)


def finish_oneshot(x, fade_in=0.004, fade_out=0.025):
    x = dc_block(x)
    n = len(x)
    a = max(1, ns(fade_in))
    r = max(1, ns(fade_out))
    for i in range(min(a, n)):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(min(r, n)):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / r)
    x[0] = 0.0
    x[-1] = 0.0
    return normalise(x)


def finish_loop(x, rotate=True):
    """Removes DC and rotates the loop so it begins on a rising zero crossing."""
    n = len(x)
    mean = sum(x) / n
    x = [v - mean for v in x]
    if rotate:
        best, best_cost = 0, float("inf")
        for i in range(n):
            a = x[i - 1]
            b = x[i]
            if a <= 0.0 < b:
                cost = abs(b) + 0.1 * abs(a)
                if cost < best_cost:
                    best, best_cost = i, cost
        x = x[best:] + x[:best]
    return normalise(x)


# ---------------------------------------------------------------------------
# The sounds
# ---------------------------------------------------------------------------

def button_click(rng):
    # A soft bubble pop: a quick upward chirp with a fast decay.
    n = ns(0.15)
    tone = osc(n, lambda t: 380.0 + 720.0 * (1.0 - math.exp(-t / 0.012)),
               ((1, 1.0), (2, 0.12)))
    return mul(tone, perc(n, 0.002, 0.028))


def popup_arrive(rng):
    # Rising whoosh that lands on a two-note chime.
    n = ns(0.6)
    out = [0.0] * n
    w = svf(white(n, rng), lambda t: 300.0 * 12.0 ** min(t / 0.32, 1.0), 2.5, "bp")
    w_env = env_fn(n, lambda t: math.sin(math.pi * min(t / 0.42, 1.0)) ** 2)
    mix_into(out, mul(w, w_env), 0, 0.55)
    glide = osc(n, lambda t: 420.0 * 3.0 ** min(t / 0.3, 1.0), ((1, 1.0), (2, 0.2)))
    mix_into(out, mul(glide, w_env), 0, 0.22)
    mix_into(out, bell(ns(0.32), hz("C6"), 0.12), ns(0.26), 0.5)
    mix_into(out, bell(ns(0.28), hz("G6"), 0.1), ns(0.32), 0.45)
    return out


def popup_depart(rng):
    # Falling whoosh with a gentle downward glide.
    n = ns(0.45)
    out = [0.0] * n
    w = svf(white(n, rng), lambda t: 2600.0 * (300.0 / 2600.0) ** min(t / 0.36, 1.0), 2.0, "bp")
    env = env_fn(n, lambda t: min(t / 0.03, 1.0) * math.exp(-t / 0.12))
    mix_into(out, mul(w, env), 0, 0.7)
    glide = osc(n, lambda t: 1000.0 * 0.35 ** min(t / 0.3, 1.0), ((1, 1.0), (2, 0.15)))
    mix_into(out, mul(glide, env), 0, 0.3)
    return out


def small_particle(rng):
    # A tiny high sparkle: two quick bell pings.
    n = ns(0.28)
    out = [0.0] * n
    mix_into(out, bell(n, hz("C7"), 0.06, ((1, 1.0), (2, 0.15))), 0, 1.0)
    mix_into(out, bell(n, hz("G7"), 0.045, ((1, 1.0),)), ns(0.035), 0.45)
    return out


def big_particle(rng):
    # Happy upward arpeggio ending on a bright chord, with sparkles.
    n = ns(1.1)
    out = [0.0] * n
    bright = ((1, 1.0), (2, 0.4), (3, 0.22), (4, 0.1), (5, 0.05))
    for i, note in enumerate(["C5", "E5", "G5", "C6", "E6"]):
        mix_into(out, bell(ns(0.5), hz(note), 0.25, bright), ns(0.07 * i), 0.45)
    for note in ["C6", "E6", "G6"]:
        mix_into(out, bell(ns(0.74), hz(note), 0.38, bright), ns(0.36), 0.35)
    sparkle_notes = ["C7", "D7", "E7", "G7", "A7"]
    for _ in range(10):
        start = rng.uniform(0.32, 0.88)
        f = hz(rng.choice(sparkle_notes))
        mix_into(out, bell(ns(0.15), f, 0.04, ((1, 1.0),)), ns(start), rng.uniform(0.08, 0.16))
    return out


def ice_melting(rng):
    # Water drips over a faint trickle; the clip loops seamlessly.
    n = ns(1.2)
    out = loop_noise(n, rng, lambda x: svf(svf(x, 1800.0, 0.7, "lp"), 300.0, 0.7, "hp"))
    trickle = smooth_random(n, rng, 30.0, 0.2, 1.0, 2.0, loop=True)
    out = scale(mul(out, trickle), 0.05)
    drip_times = [0.04, 0.27, 0.47, 0.71, 0.93, 1.08]
    for t0 in drip_times:
        t0 += rng.uniform(-0.02, 0.02)
        base = rng.uniform(850.0, 1450.0)
        d = ns(0.16)
        drop = osc(d, lambda t, b=base: b * (1.0 + 0.9 * (1.0 - math.exp(-t / 0.012))))
        mix_into(out, mul(drop, perc(d, 0.001, 0.032)), ns(t0), rng.uniform(0.55, 0.9), wrap=True)
        if rng.random() < 0.6:
            base2 = base * rng.uniform(1.3, 1.7)
            d2 = ns(0.08)
            drop2 = osc(d2, lambda t, b=base2: b * (1.0 + 0.6 * (1.0 - math.exp(-t / 0.008))))
            mix_into(out, mul(drop2, perc(d2, 0.001, 0.016)), ns(t0 + 0.045), 0.25, wrap=True)
    return out


def liquid_suck(rng):
    # Slurping through a straw: a gurgling resonance sweeping upward.
    n = ns(0.6)
    out = [0.0] * n
    gurgle = env_fn(n, lambda t: (0.55 + 0.45 * math.sin(TAU * 11.0 * t)) ** 2)
    env = mul(gate(n, 0.03, 0.14), gurgle)
    w = svf(white(n, rng), lambda t: 350.0 * 5.0 ** (t / 0.6), 5.0, "bp")
    mix_into(out, mul(w, env), 0, 0.8)
    tone = osc(n, lambda t: 260.0 * 2.6 ** (t / 0.6), ((1, 1.0), (2, 0.25)))
    mix_into(out, mul(tone, env), 0, 0.3)
    return out


def rendgen_sound(rng):
    # The X-ray machine: a warm electric hum with a faint high whine.
    n = ns(1.0)
    f0 = 110.0
    parts = [(k, (1.0 / k) / (1.0 + (k * f0 / 1200.0) ** 2)) for k in range(1, 30)]
    hum = osc(n, lambda t: f0 * (1.0 + 0.004 * math.sin(TAU * 5.0 * t)), parts)
    hum2 = osc(n, f0 * 2.006, [(k, a) for k, a in parts[:8]])
    whine = osc(n, 3300.0)
    whine_env = env_fn(n, lambda t: min(t / 0.4, 1.0))
    out = [h + 0.35 * h2 for h, h2 in zip(hum, hum2)]
    mix_into(out, mul(whine, whine_env), 0, 0.04)
    wobble = env_fn(n, lambda t: 0.85 + 0.15 * math.sin(TAU * 6.0 * t))
    return mul(mul(out, wobble), gate(n, 0.08, 0.15))


def laser_sound(rng):
    # A soft sci-fi "pew-pew" warble: five zaps per second, each one gliding
    # quickly up and then falling. Loops seamlessly: the pitch curve repeats
    # five times a second and is tuned so the loop holds whole cycles.
    n = ns(1.0)
    base, depth, rate, rise = 520.0, 540.0, 5.0, 0.06

    def shape(u):
        if u < rise:
            v = u / rise
            return v * v * (3.0 - 2.0 * v)
        return (1.0 - (u - rise) / (1.0 - rise)) ** 2

    freqs = [base + depth * shape((rate * i / RATE) % 1.0) for i in range(n)]
    total = sum(freqs) / RATE
    tune = round(total) / total
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / RATE
        s = math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.12 * math.sin(3 * ph)
        out[i] = s * (0.8 + 0.2 * math.cos(TAU * rate * (t - 0.5 * rise / rate)))
        ph += TAU * freqs[i] * tune / RATE
    return out


def spray_sound(rng):
    # Spray bottle hiss: bright but softened noise.
    n = ns(0.8)
    x = svf(svf(white(n, rng), 1800.0, 0.7, "hp"), 6000.0, 0.7, "lp")
    burst = env_fn(n, lambda t: 0.7 + 0.3 * math.exp(-t / 0.08))
    flutter = smooth_random(n, rng, 40.0, 0.85, 1.0)
    return mul(mul(x, mul(burst, flutter)), gate(n, 0.015, 0.16))


def bandage_sound(rng):
    # Sticky tape peeling off: a fast stick-slip crackle.
    n = ns(0.5)
    out = [0.0] * n
    t = 0.01
    end = 0.43
    while t < end:
        amp = rng.uniform(0.4, 1.0) * min(1.0, (t - 0.0) / 0.04) * (1.0 - 0.5 * t / end)
        mix_into(out, grain(0.0018, rng, rng.uniform(1500.0, 3500.0), 1.2), ns(t), amp)
        t += 1.0 / rng.uniform(150.0, 320.0)
    bed = svf(white(n, rng), 1200.0, 0.7, "lp")
    mix_into(out, mul(bed, gate(n, 0.03, 0.1)), 0, 0.12)
    return svf(out, 2400.0, 0.8, "bp")


def powder_sound(rng):
    # A soft puff of powder.
    n = ns(0.45)
    x = svf(white(n, rng), lambda t: 400.0 + 1400.0 * math.exp(-t / 0.08), 0.9, "lp")
    return mul(x, perc(n, 0.012, 0.11))


def pressure_pump_sound(rng):
    # Squeezing the rubber bulb of the blood pressure pump, then letting it refill.
    n = ns(0.7)
    out = [0.0] * n
    sq = ns(0.32)
    squeeze_env = hump(sq, 1.5)
    air = svf(white(sq, rng), lambda t: 700.0 + 400.0 * t / 0.32, 1.5, "bp")
    mix_into(out, mul(air, squeeze_env), 0, 0.6)
    rubber = osc(sq, lambda t: 150.0 + 40.0 * t / 0.32,
                 [(k, 1.0 / k / (1.0 + (k * 160.0 / 700.0) ** 2)) for k in range(1, 12)])
    mix_into(out, mul(rubber, squeeze_env), 0, 0.35)
    mix_into(out, mul(bell(ns(0.03), 1600.0, 0.006, ((1, 1.0),)), [1.0] * ns(0.03)), ns(0.335), 0.3)
    rf = ns(0.3)
    refill = svf(white(rf, rng), lambda t: 1500.0 - 600.0 * t / 0.3, 1.0, "bp")
    mix_into(out, mul(refill, hump(rf, 1.2)), ns(0.38), 0.35)
    return out


def dryer_sound(rng):
    # Hair dryer: fan noise with a motor hum; 1.2 s, loops seamlessly.
    n = ns(1.2)
    noise = loop_noise(n, rng, lambda x: [0.7 * a + 0.5 * b for a, b in
                                          zip(svf(x, 2500.0, 0.7, "lp"), svf(x, 900.0, 1.2, "bp"))])
    f0 = 187.5                                   # 225 whole cycles in 1.2 s
    hum = osc(n, f0, ((1, 0.5), (2, 0.3), (3, 0.2), (4, 0.1)))
    whine = osc(n, 1500.0)                       # 1800 whole cycles
    wobble = env_fn(n, lambda t: 1.0 + 0.08 * math.sin(TAU * 2.5 * t))  # 3 whole cycles
    out = [a + 0.35 * b + 0.05 * c for a, b, c in zip(noise, hum, whine)]
    return mul(out, wobble)


def filling_sound(rng):
    # A small dental drill: spins up, whirrs, spins down.
    n = ns(0.9)

    def f(t):
        v = 650.0 + 450.0 * (1.0 - math.exp(-t / 0.06))
        if t > 0.72:
            v *= math.exp(-(t - 0.72) / 0.12)
        return v * (1.0 + 0.012 * math.sin(TAU * 9.0 * t))

    tone = osc(n, f, ((1, 1.0), (2, 0.3), (3, 0.12), (5, 0.04)))
    hiss = svf(white(n, rng), 3000.0, 0.7, "hp")
    out = [a + 0.05 * b for a, b in zip(tone, hiss)]
    return mul(out, gate(n, 0.03, 0.12))


def stetoscope_sound(rng):
    # One heartbeat through the stethoscope: lub-dub.
    n = ns(0.9)
    out = [0.0] * n
    # Low thumps, with enough 200-500 Hz body to be heard on small speakers.
    for start, f_hi, f_lo, decay, gain in [(0.02, 140.0, 70.0, 0.07, 1.0), (0.27, 150.0, 80.0, 0.05, 0.8)]:
        d = ns(0.3)
        body = osc(d, lambda t, a=f_hi, b=f_lo: b + (a - b) * math.exp(-t / 0.03),
                   ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.1)))
        thud = svf(white(d, rng), 400.0, 0.7, "lp")
        beat = [b + 0.5 * th for b, th in zip(body, thud)]
        mix_into(out, mul(beat, perc(d, 0.006, decay)), ns(start), gain)
    return out


def bone_matched_sound(rng):
    # A bone snaps into place: a woody click and a bright chord "ding".
    n = ns(0.85)
    out = [0.0] * n
    mix_into(out, bell(ns(0.06), 1900.0, 0.012, ((1, 1.0), (1.6, 0.5))), 0, 0.7)
    mix_into(out, grain(0.005, rng, 3000.0, 1.0), 0, 0.5)
    for i, note in enumerate(["C6", "E6", "G6"]):
        mix_into(out, bell(ns(0.75), hz(note), 0.28), ns(0.07 + 0.03 * i), 0.4)
    return out


def wound_stiched_sound(rng):
    # A quick zip as the wound is stitched closed.
    n = ns(0.5)
    out = [0.0] * n
    t = 0.02
    while t < 0.42:
        rate = 70.0 + 230.0 * (t / 0.42)
        amp = rng.uniform(0.7, 1.0) * min(1.0, t / 0.06)
        mix_into(out, grain(0.0015, rng, 3000.0, 1.0), ns(t), amp)
        t += 1.0 / rate
    body = svf(out, 2800.0, 2.0, "bp")
    return [a + 0.4 * b for a, b in zip(body, out)]


def small_clock_sound(rng):
    # Tick... tock.
    n = ns(1.2)
    out = [0.0] * n
    for start, f, decay in [(0.004, 2600.0, 0.012), (0.604, 1700.0, 0.018)]:
        d = ns(0.12)
        mix_into(out, bell(d, f, decay, ((1, 1.0), (1.5, 0.4), (2.3, 0.2)), 0.0005), ns(start), 0.8)
        mix_into(out, grain(0.003, rng, 4000.0, 0.8, "hp"), ns(start), 0.3)
    return out


def character_selected(rng):
    # A cheerful two-note marimba "ta-da".
    n = ns(0.55)
    out = [0.0] * n
    marimba = ((1, 1.0), (4, 0.12), (2, 0.08))
    mix_into(out, bell(ns(0.4), hz("G5"), 0.16, marimba), 0, 0.8)
    mix_into(out, bell(ns(0.43), hz("C6"), 0.22, marimba), ns(0.12), 0.9)
    return out


def camera_sound(rng):
    # Camera shutter: click-clack.
    n = ns(0.3)
    out = [0.0] * n
    mix_into(out, grain(0.004, rng, 2500.0, 1.2), ns(0.005), 0.9)
    mix_into(out, bell(ns(0.05), 1400.0, 0.006, ((1, 1.0),)), ns(0.005), 0.5)
    whirr = svf(white(ns(0.07), rng), 5000.0, 1.0, "bp")
    mix_into(out, mul(whirr, hump(len(whirr))), ns(0.015), 0.12)
    mix_into(out, grain(0.005, rng, 1800.0, 1.2), ns(0.09), 0.8)
    mix_into(out, bell(ns(0.06), 900.0, 0.01, ((1, 1.0),)), ns(0.09), 0.5)
    mix_into(out, bell(ns(0.12), 3200.0, 0.03, ((1, 1.0),)), ns(0.092), 0.1)
    return out


def creme_sound(rng):
    # Squish of cream from a tube, with a few tiny bubbles.
    n = ns(0.5)
    out = [0.0] * n
    x = svf(white(n, rng), lambda t: 250.0 + 1800.0 * math.exp(-t / 0.12), 3.0, "bp")
    wet = smooth_random(n, rng, 40.0, 0.3, 1.0)
    mix_into(out, mul(mul(x, wet), perc(n, 0.02, 0.14)), 0, 0.8)
    for _ in range(4):
        d = ns(0.03)
        b = osc(d, lambda t, s=rng.uniform(450.0, 650.0): s * (1.0 + 1.2 * t / 0.03))
        mix_into(out, mul(b, hump(d)), ns(rng.uniform(0.04, 0.33)), 0.3)
    return out


def sponge_sound(rng):
    # Scrubbing with a wet sponge: three back-and-forth strokes.
    n = ns(0.9)
    out = [0.0] * n
    stroke = ns(0.3)
    for i in range(3):
        fc = 1800.0 if i % 2 == 0 else 2400.0
        x = svf(white(stroke, rng), fc, 1.0, "bp")
        env = hump(stroke, 1.2)
        mix_into(out, mul(x, env), i * stroke, 0.6)
        for _ in range(90):
            pos = rng.randrange(stroke)
            g = grain(rng.uniform(0.001, 0.003), rng, rng.uniform(1500.0, 4000.0), 1.5)
            mix_into(out, g, i * stroke + pos, 0.35 * env[pos])
    return svf(out, 5000.0, 0.7, "lp")


def glass_sound(rng):
    # A tiny glass tinkle: two light taps.
    n = ns(0.5)
    out = [0.0] * n
    ratios = ((1.0, 1.0), (1.58, 0.6), (2.41, 0.35), (3.3, 0.15))
    for start, f, gain in [(0.005, 2200.0, 1.0), (0.09, 2650.0, 0.6)]:
        mix_into(out, bell(ns(0.4), f, 0.15, ratios, 0.0008), ns(start), gain)
    return out


def snow_showel_sound(rng):
    # Shovel scraping into crunchy snow.
    n = ns(0.75)
    out = [0.0] * n
    scrape = svf(white(n, rng), 900.0, 0.8, "bp")
    env = env_fn(n, lambda t: min(t / 0.05, 1.0) * (1.0 if t < 0.55 else max(0.0, 1.0 - (t - 0.55) / 0.15)))
    mix_into(out, mul(scrape, env), 0, 0.35)
    t = 0.01
    while t < 0.66:
        amp = rng.uniform(0.3, 1.0) * env[ns(t)]
        g = grain(rng.uniform(0.003, 0.012), rng, rng.uniform(1000.0, 4000.0), 1.2)
        mix_into(out, g, ns(t), 0.7 * amp)
        t += rng.uniform(0.002, 0.012)
    d = ns(0.1)
    mix_into(out, mul(osc(d, 150.0), perc(d, 0.002, 0.04)), 0, 0.3)
    return out


def ice_hammer_sound(rng):
    # The little hammer cracks the ice.
    n = ns(0.6)
    out = [0.0] * n
    d = ns(0.15)
    mix_into(out, mul(osc(d, lambda t: 90.0 + 50.0 * math.exp(-t / 0.02)), perc(d, 0.001, 0.04)), 0, 0.5)
    crack = svf(white(d, rng), 1500.0, 0.7, "hp")
    mix_into(out, mul(crack, perc(d, 0.0005, 0.015)), 0, 1.0)
    for i in range(16):
        t = 0.01 + 0.25 * (i / 16.0) ** 1.5 + rng.uniform(0.0, 0.01)
        g = grain(rng.uniform(0.002, 0.005), rng, rng.uniform(2000.0, 6000.0), 1.2)
        mix_into(out, g, ns(t), 0.6 * math.exp(-t / 0.1))
    ring = ((1.0, 1.0), (1.55, 0.7), (2.36, 0.45))
    mix_into(out, bell(ns(0.4), 1750.0, 0.11, ring, 0.0005), 0, 0.3)
    return out


def electroshock_sound(rng):
    # An electric toothbrush buzz.
    n = ns(0.8)
    f0 = 240.0
    parts = [(k, (1.0 / k) / (1.0 + (k * f0 / 3000.0) ** 2)) for k in range(1, 31)]
    buzz = osc(n, lambda t: f0 * (1.0 + 0.01 * math.sin(TAU * 4.0 * t)), parts)
    nasal = svf(buzz, 900.0, 2.0, "bp")
    soft = svf(buzz, 3000.0, 0.7, "lp")
    out = [0.5 * a + 0.6 * b for a, b in zip(soft, nasal)]
    am = env_fn(n, lambda t: 1.0 + 0.15 * math.sin(TAU * 32.0 * t))
    return mul(mul(out, am), gate(n, 0.03, 0.1))


def thermometer_sound(rng):
    # Digital thermometer: four rising beeps, the last one longer.
    n = ns(0.95)
    out = [0.0] * n
    notes = [("A5", 0.0, 0.1), ("C#6", 0.18, 0.1), ("E6", 0.36, 0.1), ("A6", 0.54, 0.3)]
    for note, start, length in notes:
        d = ns(length)
        beep = osc(d, hz(note), ((1, 1.0), (3, 0.1)))
        mix_into(out, mul(beep, gate(d, 0.005, 0.02)), ns(start), 0.8)
    return out


def blanket_sound(rng):
    # Soft fabric rustle as the blanket is pulled up.
    n = ns(0.7)
    x = svf(svf(white(n, rng), 1800.0, 0.7, "lp"), 200.0, 0.7, "hp")
    crinkle = smooth_random(n, rng, 25.0, 0.1, 1.0, 2.0)
    return mul(mul(x, crinkle), hump(n, 0.8))


def scissors_sound(rng):
    # Snip, snip.
    n = ns(0.55)
    out = [0.0] * n
    for start, shift in [(0.01, 1.0), (0.27, 1.08)]:
        slide_len = ns(0.05)
        slide = svf(white(slide_len, rng), 4500.0 * shift, 3.0, "bp")
        slide_env = [(i / slide_len) ** 2 for i in range(slide_len)]
        mix_into(out, mul(slide, slide_env), ns(start), 0.5)
        hit = ns(start + 0.05)
        ping = ((1.0, 1.0), (1.57, 0.6), (2.23, 0.3))
        mix_into(out, bell(ns(0.15), 3100.0 * shift, 0.03, ping, 0.0005), hit, 0.6)
        mix_into(out, grain(0.002, rng, 3000.0, 0.8), hit, 0.6)
    return out


def dressing_sound(rng):
    # Wrapping a dressing: a short rustle, then a soft pop as it sticks.
    n = ns(0.65)
    out = [0.0] * n
    r = ns(0.4)
    x = svf(svf(white(r, rng), 3000.0, 0.7, "lp"), 300.0, 0.7, "hp")
    crinkle = smooth_random(r, rng, 40.0, 0.1, 1.0, 2.0)
    mix_into(out, mul(mul(x, crinkle), hump(r, 0.7)), 0, 0.6)
    d = ns(0.18)
    pop = osc(d, lambda t: 250.0 + 450.0 * (1.0 - math.exp(-t / 0.012)), ((1, 1.0), (2, 0.1)))
    mix_into(out, mul(pop, perc(d, 0.002, 0.035)), ns(0.42), 1.0)
    return out


def syrup_sound(rng):
    # Thick syrup pouring: glug, glug, glug.
    n = ns(0.85)
    out = [0.0] * n
    for start, base in [(0.02, 180.0), (0.26, 205.0), (0.5, 170.0)]:
        d = ns(0.2)
        glug = osc(d, lambda t, b=base: b * (1.0 + 1.2 * (1.0 - math.exp(-t / 0.03))), ((1, 1.0), (2, 0.2)))
        env = perc(d, 0.004, 0.05)
        mix_into(out, mul(glug, env), ns(start), 1.0)
        wet = svf(white(d, rng), 600.0, 0.7, "lp")
        mix_into(out, mul(wet, env), ns(start), 0.15)
    return out


def fruit_in_blender_sound(rng):
    # The blender spins up, chops the fruit and slows down.
    n = ns(1.2)
    dips = [(rng.uniform(0.35, 0.45), 15.0), (rng.uniform(0.6, 0.7), 12.0), (rng.uniform(0.82, 0.9), 14.0)]

    def f(t):
        v = 60.0 + 80.0 * min(t / 0.25, 1.0) ** 0.7
        v += 6.0 * math.sin(TAU * 7.0 * t)
        for c, depth in dips:
            v -= depth * math.exp(-((t - c) / 0.03) ** 2)
        if t > 1.0:
            v *= 1.0 - 0.5 * (t - 1.0) / 0.2
        return v

    parts = [(k, (1.0 / k) / (1.0 + (k * 140.0 / 1500.0) ** 2)) for k in range(1, 41)]
    motor = osc(n, f, parts)
    whirr = svf(white(n, rng), 2500.0, 0.7, "lp")
    out = [a + 0.25 * b for a, b in zip(motor, whirr)]
    for _ in range(6):
        d = ns(0.04)
        chunk = mul(svf(white(d, rng), 800.0, 0.7, "lp"), perc(d, 0.002, 0.012))
        mix_into(out, chunk, ns(rng.uniform(0.3, 0.9)), 0.8)
    return mul(out, gate(n, 0.05, 0.2))


def wrong_fruit_blendered_sound(rng):
    # A gentle sung "uh-oh": two notes stepping down a minor third.
    n = ns(0.75)
    out = [0.0] * n

    def voice(f0, formants):
        parts = []
        for k in range(1, 16):
            fk = k * f0
            a = 0.08
            for centre, width, gain in formants:
                a += gain * math.exp(-((fk - centre) / width) ** 2)
            parts.append((k, a / k ** 0.5))
        return parts

    uh_len = ns(0.22)
    uh = osc(uh_len, hz("G4"), voice(hz("G4"), [(640.0, 180.0, 1.0), (1190.0, 220.0, 0.5)]))
    mix_into(out, mul(uh, gate(uh_len, 0.03, 0.08)), 0, 0.8)

    oh_len = ns(0.45)
    e4 = hz("E4")

    def oh_f(t):
        v = e4 * (1.0 + 0.015 * math.sin(TAU * 5.5 * t) * min(1.0, max(0.0, (t - 0.08) / 0.1)))
        if t > 0.25:
            v *= 1.0 - 0.06 * ((t - 0.25) / 0.2) ** 2
        return v

    oh = osc(oh_len, oh_f, voice(e4, [(450.0, 160.0, 1.0), (800.0, 200.0, 0.6)]))
    mix_into(out, mul(oh, gate(oh_len, 0.03, 0.2)), ns(0.28), 0.8)
    return out


def character_unlocked_sound(rng):
    # Magic! A rising glissando of bells, a shimmering chord and sparkles.
    n = ns(1.4)
    out = [0.0] * n
    notes = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6", "C7"]
    for i, note in enumerate(notes):
        gain = 0.25 + 0.15 * i / len(notes)
        mix_into(out, bell(ns(0.4), hz(note), 0.22, ((1, 1.0), (2, 0.25), (3, 0.08))), ns(0.055 * i), gain)
    chord_len = ns(0.8)
    trem = env_fn(chord_len, lambda t: 0.8 + 0.2 * math.sin(TAU * 7.0 * t))
    for note in ["C6", "E6", "G6", "C7"]:
        mix_into(out, mul(bell(chord_len, hz(note), 0.45), trem), ns(0.6), 0.28)
    sparkle = ["C7", "D7", "E7", "G7", "A7"]
    for _ in range(18):
        start = rng.uniform(0.1, 1.2)
        mix_into(out, bell(ns(0.12), hz(rng.choice(sparkle)), 0.035, ((1, 1.0),)), ns(start), 0.12)
    g = ns(0.6)
    swoosh = osc(g, lambda t: 500.0 * 4.0 ** (t / 0.6))
    mix_into(out, mul(swoosh, hump(g)), 0, 0.1)
    fade = ns(0.12)
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    return out


# --- Music ------------------------------------------------------------------

MUSIC_BPM = 110.0
MUSIC_BEATS = 16          # four bars of 4/4

# (note or None for a rest, length in beats) for each bar; chords C, Am, F, G.
MELODY = [
    ("C5", 0.5), ("E5", 0.5), ("G5", 1.0), ("E5", 0.5), ("G5", 0.5), ("C6", 1.0),
    ("A5", 0.5), ("C6", 0.5), ("A5", 0.5), ("G5", 0.5), ("E5", 1.0), ("C5", 1.0),
    ("F5", 0.5), ("A5", 0.5), ("C6", 1.0), ("A5", 0.5), ("F5", 0.5), ("A5", 1.0),
    ("G5", 1.0), ("B5", 0.5), ("D6", 0.5), ("B5", 0.5), ("G5", 0.5), ("D5", 0.5), (None, 0.5),
]
BASS = [
    ("C3", 1), ("G3", 1), ("C3", 1), ("G3", 1),
    ("A2", 1), ("E3", 1), ("A2", 1), ("E3", 1),
    ("F2", 1), ("C3", 1), ("F2", 1), ("C3", 1),
    ("G2", 1), ("D3", 1), ("G2", 1), ("B2", 0.45),
]
CHORDS = [["E4", "G4", "C5"], ["E4", "A4", "C5"], ["F4", "A4", "C5"], ["D4", "G4", "B4"]]


def _note_env(n, attack, release, decay_to=0.6, decay=0.15):
    out = [0.0] * n
    a = max(1, ns(attack))
    r = max(1, ns(release))
    exp = math.exp
    for i in range(n):
        v = decay_to + (1.0 - decay_to) * exp(-i / (decay * RATE))
        if i < a:
            v *= 0.5 - 0.5 * math.cos(math.pi * i / a)
        left = n - 1 - i
        if left < r:
            v *= 0.5 - 0.5 * math.cos(math.pi * left / r)
        out[i] = v
    return out


def music(rng):
    # Cheerful menu loop in C major: soft square-ish melody, triangle bass,
    # off-beat chord plucks and a gentle kick. Every note ends before the loop
    # point, so the end flows into the start without a click.
    spb = RATE * 60.0 / MUSIC_BPM
    n = int(round(MUSIC_BEATS * spb))
    out = [0.0] * n

    def at(beat):
        return int(round(beat * spb))

    beat = 0.0
    for note, length in MELODY:
        if note is not None:
            f = hz(note)
            parts = [(k, (1.0 / k) / (1.0 + (k * f / 2500.0) ** 2)) for k in range(1, 12, 2)]
            d = at(beat + length * 0.9) - at(beat)
            tone = osc(d, f, parts)
            mix_into(out, mul(tone, _note_env(d, 0.008, 0.04)), at(beat), 0.34)
        beat += length

    beat = 0.0
    for note, length in BASS:
        f = hz(note)
        parts = [(k, ((-1) ** ((k - 1) // 2)) / (k * k)) for k in range(1, 12, 2)]
        d = at(beat + length * 0.85) - at(beat)
        tone = osc(d, f, parts)
        mix_into(out, mul(tone, _note_env(d, 0.01, 0.05, 0.7, 0.2)), at(beat), 0.42)
        beat += 1.0

    for b in range(MUSIC_BEATS - 1):     # no pluck on the very last off-beat
        chord = CHORDS[b // 4]
        d = ns(0.22)
        for note in chord:
            tone = osc(d, hz(note), ((1, 1.0), (2, 0.25)))
            mix_into(out, mul(tone, _note_env(d, 0.004, 0.06, 0.0, 0.07)), at(b + 0.5), 0.1)

    for b in range(0, MUSIC_BEATS, 2):
        d = ns(0.14)
        kick = osc(d, lambda t: 50.0 + 70.0 * math.exp(-t / 0.025))
        mix_into(out, mul(kick, _note_env(d, 0.002, 0.04, 0.0, 0.04)), at(b), 0.3)

    return out


# name -> (builder, loops)
SOUNDS = {
    "ButtonClick": (button_click, False),
    "PopupArrive": (popup_arrive, False),
    "PopupDepart": (popup_depart, False),
    "SmallParticle": (small_particle, False),
    "BigParticle": (big_particle, False),
    "IceMelting": (ice_melting, True),
    "LiquidSuck": (liquid_suck, False),
    "RendgenSound": (rendgen_sound, False),
    "LaserSound": (laser_sound, True),
    "SpraySound": (spray_sound, False),
    "BandageSound": (bandage_sound, False),
    "PowderSound": (powder_sound, False),
    "PressurePumpSound": (pressure_pump_sound, False),
    "DryerSound": (dryer_sound, True),
    "FillingSound": (filling_sound, False),
    "StetoscopeSound": (stetoscope_sound, False),
    "BoneMatchedSound": (bone_matched_sound, False),
    "WoundStichedSound": (wound_stiched_sound, False),
    "SmallClockSound": (small_clock_sound, False),
    "CharacterSelected": (character_selected, False),
    "CameraSound": (camera_sound, False),
    "CremeSound": (creme_sound, False),
    "SpongeSound": (sponge_sound, False),
    "GlassSound": (glass_sound, False),
    "SnowShowelSound": (snow_showel_sound, False),
    "IceHammerSound": (ice_hammer_sound, False),
    "ElectroshockSound": (electroshock_sound, False),
    "ThermometerSound": (thermometer_sound, False),
    "BlanketSound": (blanket_sound, False),
    "ScissorsSound": (scissors_sound, False),
    "DressingSound": (dressing_sound, False),
    "SyrupSound": (syrup_sound, False),
    "FruitInBlenderSound": (fruit_in_blender_sound, False),
    "WrongFruitBlenderedSound": (wrong_fruit_blendered_sound, False),
    "CharacterUnlockedSound": (character_unlocked_sound, False),
    "Music": (music, True),
}


def render(name):
    """Returns the finished samples (floats in -1..1) of one sound."""
    builder, loops = SOUNDS[name]
    samples = builder(rng_for(name))
    if loops:
        # Music already starts on a note attack from silence; keep its downbeat.
        return finish_loop(samples, rotate=(name != "Music"))
    return finish_oneshot(samples)


def to_pcm(samples):
    ints = []
    for v in samples:
        i = int(round(v * 32767.0))
        ints.append(max(-32768, min(32767, i)))
    return struct.pack("<%dh" % len(ints), *ints)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(to_pcm(samples))


def default_out_dir():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return os.path.join(root, "assets", "sounds")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Synthesise the kiddoc sound clips.")
    parser.add_argument("--out", default=default_out_dir(), help="output folder (default: assets/sounds)")
    parser.add_argument("--only", nargs="*", metavar="NAME", help="only make these sounds")
    parser.add_argument("--list", action="store_true", help="list the sound names and exit")
    parser.add_argument("--quiet", action="store_true", help="print nothing but errors")
    args = parser.parse_args(argv)

    if args.list:
        for name in SOUNDS:
            print(name)
        return 0

    names = args.only if args.only else list(SOUNDS)
    unknown = [name for name in names if name not in SOUNDS]
    if unknown:
        print("unknown sound(s): " + ", ".join(unknown), file=sys.stderr)
        return 2

    os.makedirs(args.out, exist_ok=True)
    total = 0
    for name in names:
        samples = render(name)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        size = os.path.getsize(path)
        total += size
        if not args.quiet:
            print("%-26s %6.3f s %8d bytes" % (name, len(samples) / RATE, size))
    if not args.quiet:
        print("%d file(s), %d bytes" % (len(names), total))
    return 0


if __name__ == "__main__":
    sys.exit(main())
