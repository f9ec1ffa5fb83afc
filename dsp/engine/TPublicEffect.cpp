/*
 * Adapts host buffers of any length to an effect that works on fixed blocks. Inputs are gathered
 * into one channel list, main channels first, and then take one of two paths: whole blocks go
 * straight through, while other lengths pass through per-channel FIFOs that add one block of
 * delay. Once the FIFO path is taken it stays in use until a reset, which keeps the delay steady.
 * Both paths share the block storage, whose output blocks also hold samples still owed to the host
 * between calls.
 */
#include "dsp/engine/TPublicEffect.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int blockSize = TAudioBlock::numSamples;
constexpr int maxInputs = TPublicEffect::maxMainInputs + TPublicEffect::maxSideInputs;
constexpr int firstInputBlock = TPublicEffect::maxOutputs;

// The FIFO can already hold one block when a host buffer arrives; longer buffers are handled in pieces this long.
constexpr int maxFifoChunk = TPublicEffect::fifoCapacity - blockSize;

TAudioBlock makeAntiDenormalNoise() noexcept
{
    TAudioBlock block;
    block.fill (TAudioBlock::fillNoise);
    block.scale (1.0e-10f);
    return block;
}

// Built during static initialisation, so it takes the first noise values of the process.
const TAudioBlock antiDenormalNoise = makeAntiDenormalNoise();

void copySamples (float* destination, const float* source, int count) noexcept
{
    std::memcpy (destination, source, sizeof (float) * static_cast<std::size_t> (count));
}
} // namespace

struct TPublicEffect::Storage
{
    alignas (16) float fifos[maxInputs][fifoCapacity];
    TAudioBlock blocks[maxOutputs + maxInputs]; // outputs first, then the inputs
};

TPublicEffect::TPublicEffect (TEffect* effectToOwn)
    : effect (effectToOwn)
    , storage (new Storage()) // value-initialised: every FIFO starts as zeros
{
}

// Defined here because destroying the unique_ptr to Storage needs the complete type, which the
// header only declares.
TPublicEffect::~TPublicEffect() = default;

const TAudioBlock& TPublicEffect::getAntiDenormalNoise() noexcept
{
    return antiDenormalNoise;
}

void TPublicEffect::reset()
{
    effect->reset();
    aligned.store (true, std::memory_order_relaxed);
}

void TPublicEffect::prepare (int newNumInputs, int newNumOutputs, float sampleRate)
{
    // The host's own counts are kept beside the clamped ones: the side inputs start after all of
    // the host's main inputs, and outputs beyond the effect's still have to be silenced.
    hostInputs = std::max (newNumInputs, 0);
    hostOutputs = std::max (newNumOutputs, 0);
    numInputs = std::min (hostInputs, maxMainInputs);
    numOutputs = std::min (hostOutputs, maxOutputs);
    // The same count is applied again because a changed numInputs moves the first unfed block, and
    // the blocks from there on must be zeroed.
    setNumSideInputs (numSideInputs);
    effect->prepare (numInputs, numOutputs, sampleRate);
}

void TPublicEffect::setNumSideInputs (int count) noexcept
{
    numSideInputs = std::clamp (count, 0, maxSideInputs);

    // A channel that is no longer fed must not keep handing its last block to the effect.
    for (int c = numInputs + numSideInputs; c < maxInputs; ++c)
        storage->blocks[firstInputBlock + c].fill (TAudioBlock::fillZero);
}

float TPublicEffect::setParameterNormalised (int index, bool queryOnly, float normalised)
{
    return effect->setParameterNormalised (index, queryOnly, normalised);
}

float TPublicEffect::setParameter (int index, bool queryOnly, float value)
{
    return effect->setParameter (index, queryOnly, value);
}

void TPublicEffect::setTempo (float bpm)
{
    effect->setTempo (bpm);
}

void TPublicEffect::setActive (bool on)
{
    effect->setActive (on ? 1 : 0);
}

void TPublicEffect::auxiliaryHook (int selector, void* data)
{
    effect->auxiliaryHook (selector, data);
}

int TPublicEffect::getLatencySamples (int hostBlockSize) const
{
    TEffectInfo info;
    effect->getInfo (info);
    // Relaxed order is enough: the flag is atomic because process may change it on another thread,
    // and no other data is published through it.
    const bool fifoPath = std::max (hostBlockSize, 0) % blockSize != 0 || ! aligned.load (std::memory_order_relaxed);
    return info.latencySamples + (fifoPath ? blockSize : 0);
}

void TPublicEffect::gatherInputs (const float** inputs, const float** gathered) const noexcept
{
    for (int c = 0; c < numInputs; ++c)
        gathered[c] = inputs[c];
    // Side inputs are indexed from hostInputs but packed right after the used main channels: with
    // four host inputs, the first side input is read from 4 and stored at 2.
    for (int s = 0; s < numSideInputs; ++s)
        gathered[numInputs + s] = inputs[hostInputs + s];
}

void TPublicEffect::loadInputBlocks (const float* const* channels, int offset) noexcept
{
    const float* noise = antiDenormalNoise.data();
    for (int c = 0; c < numInputs + numSideInputs; ++c)
    {
        // Works on a copy, so the added noise never reaches the host's input buffer.
        float* block = storage->blocks[firstInputBlock + c].data();
        copySamples (block, channels[c] + offset, blockSize);
        if (c < numInputs)
            for (int i = 0; i < blockSize; ++i)
                block[i] += noise[i];
    }
}

void TPublicEffect::clearOutputs (float** outputs, int fromChannel, int offset, int numSamples) const noexcept
{
    for (int c = fromChannel; c < hostOutputs; ++c)
        std::fill_n (outputs[c] + offset, numSamples, 0.0f);
}

void TPublicEffect::process (float** outputs, const float** inputs, int numSamples)
{
    if (numOutputs < 1 || numSamples < 0)
        return;

    // Without a main input the effect is not run at all and the host receives silence.
    if (numInputs < 1)
    {
        clearOutputs (outputs, 0, 0, numSamples);
        return;
    }

    const float* channels[maxInputs] {};
    gatherInputs (inputs, channels);
    auto* blocks = storage->blocks;

    // All three conditions are needed: a whole number of blocks, no output still owed from an
    // earlier call, and no FIFO use since the last reset.
    if (numSamples % blockSize == 0 && pending == 0 && aligned.load (std::memory_order_relaxed))
    {
        for (int i = 0; i < numSamples; i += blockSize)
        {
            loadInputBlocks (channels, i);
            effect->processBlock (blocks, blocks + firstInputBlock);
            for (int c = 0; c < numOutputs; ++c)
                copySamples (outputs[c] + i, blocks[c].data(), blockSize);
        }
    }
    else
    {
        // Holds until reset even if later buffers are whole blocks; switching back would make the
        // delay jump by 32 samples.
        aligned.store (false, std::memory_order_relaxed);

        // A buffer of 50000 samples runs as 24544, 24544 and 912. FIFO state carries over from
        // piece to piece as it does between calls.
        for (int offset = 0; offset < numSamples; offset += maxFifoChunk)
        {
            const float* chunkInputs[maxInputs] {};
            float* chunkOutputs[maxOutputs] {};
            for (int c = 0; c < numInputs + numSideInputs; ++c)
                chunkInputs[c] = channels[c] + offset;
            for (int c = 0; c < numOutputs; ++c)
                chunkOutputs[c] = outputs[c] + offset;

            processFifo (chunkOutputs, chunkInputs, std::min (maxFifoChunk, numSamples - offset));
        }
    }

    // Last, since a host may hand the same arrays as inputs and outputs.
    clearOutputs (outputs, numOutputs, 0, numSamples);
}

// Queues the new input, delivers owed output first, then runs as many blocks as the rest needs.
// The fill starts at one block of zeros, so fill plus pending stays 32 and a full input block is
// there whenever one is needed. Starting fresh, 10 samples run one block, deliver 10 and leave
// pending 22 and fill 10; the next 10 come from that block alone, leaving 12 and 20.
void TPublicEffect::processFifo (float** outputs, const float* const* channels, int numSamples) noexcept
{
    auto* blocks = storage->blocks;
    auto& fifos = storage->fifos;
    const int numChannelsIn = numInputs + numSideInputs;

    // Input is stored before any output is written, since the host may pass the same arrays for
    // both.
    for (int c = 0; c < numChannelsIn; ++c)
        copySamples (fifos[c] + fifoFill, channels[c], numSamples);
    fifoFill += numSamples;

    if (numSamples < pending)
    {
        // Owed samples are the tail of the last output block: with 22 pending, reading resumes at
        // sample 10.
        for (int c = 0; c < numOutputs; ++c)
            copySamples (outputs[c], blocks[c].data() + blockSize - pending, numSamples);
        pending -= numSamples;
        return;
    }

    int written = 0;
    if (pending > 0)
    {
        for (int c = 0; c < numOutputs; ++c)
            copySamples (outputs[c], blocks[c].data() + blockSize - pending, pending);
        written = pending;
    }

    const float* fifoChannels[maxInputs] {};
    for (int c = 0; c < numChannelsIn; ++c)
        fifoChannels[c] = fifos[c];

    int consumed = 0;
    while (written < numSamples)
    {
        loadInputBlocks (fifoChannels, consumed);
        effect->processBlock (blocks, blocks + firstInputBlock);
        const int count = std::min (numSamples - written, blockSize);
        for (int c = 0; c < numOutputs; ++c)
            copySamples (outputs[c] + written, blocks[c].data(), count);
        consumed += blockSize;
        // Counts the whole block even when only part of it was copied, so the excess over
        // numSamples is what remains owed.
        written += blockSize;
    }

    pending = written - numSamples;
    fifoFill -= consumed;
    // When the owed samples exactly met the request, consumed is 0 and source and destination
    // coincide, which memmove permits.
    for (auto& fifo : fifos)
        std::memmove (fifo, fifo + consumed, sizeof (float) * static_cast<std::size_t> (fifoFill));
}
