#include "RealFft.h"

#include <cassert>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define DUROVEX_FFT_SSE 1
#endif

#ifdef DUROVEX_FFT_SSE
namespace
{
__m128 reversed(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
}
#endif

// The real transform of length n runs as a complex transform of length n/2 on the even samples
// (real parts) and odd samples (imaginary parts), followed by a fold that separates the two
// spectra; the inverse unfolds first. The complex transform is decimation in time: the input is
// read in bit-reversed order, the first two passes run together as radix-4 butterflies without
// multiplications, and the later passes use per-pass twiddle tables so that their inner loops
// run over contiguous memory, four butterflies at a time.

RealFft::RealFft(int n) : n_(n), half_(n / 2)
{
    assert(n >= 4 && (n & (n - 1)) == 0);

    int bits = 0;
    while ((1 << bits) < half_)
        ++bits;
    bitReverse_.reset(new int[static_cast<size_t>(half_)]);
    for (int i = 0; i < half_; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        bitReverse_[i] = r;
    }

    const double pi = 3.14159265358979323846;
    const size_t passTableSize = static_cast<size_t>(half_ >= 8 ? half_ - 4 : 1);
    passCos_.reset(new float[passTableSize]());
    passSin_.reset(new float[passTableSize]());
    for (int h = 4; h < half_; h *= 2)
    {
        float* c = passCos_.get() + (h - 4);
        float* s = passSin_.get() + (h - 4);
        for (int j = 0; j < h; ++j)
        {
            const double angle = pi * j / h;
            c[j] = static_cast<float>(std::cos(angle));
            s[j] = static_cast<float>(-std::sin(angle));
        }
    }

    const int foldCount = half_ / 2 + 1;
    foldCos_.reset(new float[static_cast<size_t>(foldCount)]);
    foldSin_.reset(new float[static_cast<size_t>(foldCount)]);
    for (int k = 0; k < foldCount; ++k)
    {
        const double angle = 2.0 * pi * k / n_;
        foldCos_[k] = static_cast<float>(std::cos(angle));
        foldSin_[k] = static_cast<float>(-std::sin(angle));
    }

    workRe_.reset(new float[static_cast<size_t>(half_)]());
    workIm_.reset(new float[static_cast<size_t>(half_)]());
}

void RealFft::forward(const float* input, float* spectrum)
{
    float* re = workRe_.get();
    float* im = workIm_.get();
    const int N = half_;
    for (int m = 0; m < N; ++m)
    {
        const int r = bitReverse_[m];
        re[m] = input[2 * r];
        im[m] = input[2 * r + 1];
    }

    complexPasses(re, im, false);
    foldForward(spectrum);
}

void RealFft::forwardZeroPadded(const float* input, float* spectrum)
{
    assert(n_ >= 8);
    float* re = workRe_.get();
    float* im = workIm_.get();
    const int N = half_;
    const int* rev = bitReverse_.get();
    // Odd positions of the bit-reversed order hold complex samples from the upper half, all
    // zero, so the first two passes reduce to a sum and a difference per pair of samples.
    for (int s = 0; s < N; s += 4)
    {
        const int r0 = rev[s], r2 = rev[s + 2];
        const float ar = input[2 * r0], ai = input[2 * r0 + 1];
        const float cr = input[2 * r2], ci = input[2 * r2 + 1];
        re[s] = ar + cr;
        im[s] = ai + ci;
        re[s + 2] = ar - cr;
        im[s + 2] = ai - ci;
        re[s + 1] = ar + ci;
        im[s + 1] = ai - cr;
        re[s + 3] = ar - ci;
        im[s + 3] = ai + cr;
    }
    laterPasses(re, im, false);
    foldForward(spectrum);
}

void RealFft::foldForward(float* spectrum) const
{
    const float* re = workRe_.get();
    const float* im = workIm_.get();
    const int N = half_;
    spectrum[0] = re[0] + im[0];
    spectrum[N] = re[0] - im[0];
    int k = 1;
#ifdef DUROVEX_FFT_SSE
    // Four bins k.. and their mirrors N - k.. at a time, with the scalar loop's operations.
    // The mirror of bin N/2 is itself: the mirrors are stored first so that, as in the scalar
    // loop, the direct result is the one that stays.
    const __m128 half = _mm_set1_ps(0.5f), minusHalf = _mm_set1_ps(-0.5f);
    for (; k + 3 <= N / 2; k += 4)
    {
        const __m128 a = _mm_loadu_ps(re + k), b = _mm_loadu_ps(im + k);
        const __m128 c = reversed(_mm_loadu_ps(re + N - k - 3)), d = reversed(_mm_loadu_ps(im + N - k - 3));
        const __m128 evenRe = _mm_mul_ps(half, _mm_add_ps(a, c));
        const __m128 evenIm = _mm_mul_ps(half, _mm_sub_ps(b, d));
        const __m128 oddRe = _mm_mul_ps(half, _mm_add_ps(b, d));
        const __m128 oddIm = _mm_mul_ps(minusHalf, _mm_sub_ps(a, c));
        const __m128 wr = _mm_loadu_ps(foldCos_.get() + k), wi = _mm_loadu_ps(foldSin_.get() + k);
        const __m128 pr = _mm_sub_ps(_mm_mul_ps(wr, oddRe), _mm_mul_ps(wi, oddIm));
        const __m128 pi = _mm_add_ps(_mm_mul_ps(wr, oddIm), _mm_mul_ps(wi, oddRe));
        _mm_storeu_ps(spectrum + N - k - 3, reversed(_mm_sub_ps(evenRe, pr)));
        _mm_storeu_ps(spectrum + 2 * N - k - 3, reversed(_mm_sub_ps(pi, evenIm)));
        _mm_storeu_ps(spectrum + k, _mm_add_ps(evenRe, pr));
        _mm_storeu_ps(spectrum + N + k, _mm_add_ps(evenIm, pi));
    }
#endif
    for (; k <= N / 2; ++k)
    {
        const float a = re[k], b = im[k], c = re[N - k], d = im[N - k];
        // Spectra of the even and the odd samples at bin k.
        const float evenRe = 0.5f * (a + c);
        const float evenIm = 0.5f * (b - d);
        const float oddRe = 0.5f * (b + d);
        const float oddIm = -0.5f * (a - c);
        const float wr = foldCos_[k], wi = foldSin_[k];
        const float pr = wr * oddRe - wi * oddIm;
        const float pi = wr * oddIm + wi * oddRe;
        spectrum[N - k] = evenRe - pr;
        spectrum[2 * N - k] = pi - evenIm;
        spectrum[k] = evenRe + pr;
        spectrum[N + k] = evenIm + pi;
    }
}

void RealFft::inverse(const float* spectrum, float* output)
{
    float* re = workRe_.get();
    float* im = workIm_.get();
    const int N = half_;
    const int* rev = bitReverse_.get();

    re[0] = spectrum[0] + spectrum[N];
    im[0] = spectrum[0] - spectrum[N];
    int k = 1;
#ifdef DUROVEX_FFT_SSE
    // Four bins and their mirrors at a time; the bit-reversed stores stay scalar, in the
    // scalar loop's order.
    const __m128 signBit = _mm_set1_ps(-0.0f);
    for (; k + 3 <= N / 2; k += 4)
    {
        const __m128 xr = _mm_loadu_ps(spectrum + k), xi = _mm_loadu_ps(spectrum + N + k);
        const __m128 yr = reversed(_mm_loadu_ps(spectrum + N - k - 3));
        const __m128 yi = reversed(_mm_loadu_ps(spectrum + 2 * N - k - 3));
        const __m128 pRe = _mm_add_ps(xr, yr), pIm = _mm_sub_ps(xi, yi);
        const __m128 qRe = _mm_sub_ps(xr, yr), qIm = _mm_add_ps(xi, yi);
        const __m128 wr = _mm_loadu_ps(foldCos_.get() + k), wi = _mm_loadu_ps(foldSin_.get() + k);
        const __m128 tRe = _mm_xor_ps(signBit, _mm_sub_ps(_mm_mul_ps(wr, qIm), _mm_mul_ps(wi, qRe)));
        const __m128 tIm = _mm_add_ps(_mm_mul_ps(wr, qRe), _mm_mul_ps(wi, qIm));
        float mirrorRe[4], mirrorIm[4], directRe[4], directIm[4];
        _mm_storeu_ps(mirrorRe, _mm_sub_ps(pRe, tRe));
        _mm_storeu_ps(mirrorIm, _mm_sub_ps(tIm, pIm));
        _mm_storeu_ps(directRe, _mm_add_ps(pRe, tRe));
        _mm_storeu_ps(directIm, _mm_add_ps(pIm, tIm));
        for (int l = 0; l < 4; ++l)
        {
            re[rev[N - k - l]] = mirrorRe[l];
            im[rev[N - k - l]] = mirrorIm[l];
            re[rev[k + l]] = directRe[l];
            im[rev[k + l]] = directIm[l];
        }
    }
#endif
    for (; k <= N / 2; ++k)
    {
        const float xr = spectrum[k], xi = spectrum[N + k];
        const float yr = spectrum[N - k], yi = spectrum[2 * N - k];
        const float pRe = xr + yr, pIm = xi - yi;
        const float qRe = xr - yr, qIm = xi + yi;
        const float wr = foldCos_[k], wi = foldSin_[k];
        // i conj(W^k) Q
        const float tRe = -(wr * qIm - wi * qRe);
        const float tIm = wr * qRe + wi * qIm;
        re[rev[N - k]] = pRe - tRe;
        im[rev[N - k]] = tIm - pIm;
        re[rev[k]] = pRe + tRe;
        im[rev[k]] = pIm + tIm;
    }

    complexPasses(re, im, true);

    for (int m = 0; m < N; ++m)
    {
        output[2 * m] = re[m];
        output[2 * m + 1] = im[m];
    }
}

void RealFft::rescale(float* data) const
{
    const float scale = 1.0f / static_cast<float>(n_);
    for (int i = 0; i < n_; ++i)
        data[i] *= scale;
}

void RealFft::complexPasses(float* re, float* im, bool inverseDirection) const
{
    const int N = half_;
    if (N == 2)
    {
        const float r0 = re[0], i0 = im[0];
        re[0] = r0 + re[1];
        im[0] = i0 + im[1];
        re[1] = r0 - re[1];
        im[1] = i0 - im[1];
        return;
    }

    // Passes of half-length 1 and 2 together; the only twiddle is -i (+i inverse).
    const float turn = inverseDirection ? -1.0f : 1.0f;
    for (int s = 0; s < N; s += 4)
    {
        const float b0r = re[s] + re[s + 1], b0i = im[s] + im[s + 1];
        const float b1r = re[s] - re[s + 1], b1i = im[s] - im[s + 1];
        const float b2r = re[s + 2] + re[s + 3], b2i = im[s + 2] + im[s + 3];
        const float b3r = re[s + 2] - re[s + 3], b3i = im[s + 2] - im[s + 3];
        const float tr = turn * b3i;
        const float ti = -turn * b3r;
        re[s] = b0r + b2r;
        im[s] = b0i + b2i;
        re[s + 2] = b0r - b2r;
        im[s + 2] = b0i - b2i;
        re[s + 1] = b1r + tr;
        im[s + 1] = b1i + ti;
        re[s + 3] = b1r - tr;
        im[s + 3] = b1i - ti;
    }
    laterPasses(re, im, inverseDirection);
}

void RealFft::laterPasses(float* re, float* im, bool inverseDirection) const
{
    const int N = half_;
    const float turn = inverseDirection ? -1.0f : 1.0f;
    for (int h = 4; h < N; h *= 2)
    {
        const float* wc = passCos_.get() + (h - 4);
        const float* ws = passSin_.get() + (h - 4);
        for (int s = 0; s < N; s += 2 * h)
        {
            float* ar = re + s;
            float* ai = im + s;
            float* br = ar + h;
            float* bi = ai + h;
#ifdef DUROVEX_FFT_SSE
            const __m128 sign = _mm_set1_ps(turn);
            for (int j = 0; j < h; j += 4)
            {
                const __m128 c = _mm_loadu_ps(wc + j);
                const __m128 sn = _mm_mul_ps(_mm_loadu_ps(ws + j), sign);
                const __m128 xr = _mm_loadu_ps(br + j);
                const __m128 xi = _mm_loadu_ps(bi + j);
                const __m128 tr = _mm_sub_ps(_mm_mul_ps(c, xr), _mm_mul_ps(sn, xi));
                const __m128 ti = _mm_add_ps(_mm_mul_ps(c, xi), _mm_mul_ps(sn, xr));
                const __m128 yr = _mm_loadu_ps(ar + j);
                const __m128 yi = _mm_loadu_ps(ai + j);
                _mm_storeu_ps(br + j, _mm_sub_ps(yr, tr));
                _mm_storeu_ps(bi + j, _mm_sub_ps(yi, ti));
                _mm_storeu_ps(ar + j, _mm_add_ps(yr, tr));
                _mm_storeu_ps(ai + j, _mm_add_ps(yi, ti));
            }
#else
            for (int j = 0; j < h; ++j)
            {
                const float c = wc[j];
                const float sn = ws[j] * turn;
                const float tr = c * br[j] - sn * bi[j];
                const float ti = c * bi[j] + sn * br[j];
                br[j] = ar[j] - tr;
                bi[j] = ai[j] - ti;
                ar[j] += tr;
                ai[j] += ti;
            }
#endif
        }
    }
}
