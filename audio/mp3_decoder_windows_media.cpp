// MP3 decoding on Windows: the track's duration from the Windows Media sync
// reader, the conversion to the program's PCM format by the audio compression
// manager (ACM), fed the raw file in blocks of 522 bytes.

#include <windows.h>

#include <initguid.h>  // before the header: defines IID_IWMHeaderInfo here
#include <mmreg.h>
#include <msacm.h>
#include <objbase.h>
#include <wmsdkidl.h>

#include <cstring>

#include "audio/mp3_decoder.h"
#include "core/pcm_format.h"
#include "platform/win32/pcm_format.h"

namespace {

constexpr DWORD kBlockBytes = 522;
constexpr DWORD kRightsPlayback = 1;  // WMT_RIGHT_PLAYBACK

// The converter's source is described by these constants alone, whatever
// the file's own header says.
MPEGLAYER3WAVEFORMAT mp3InputFormat() {
    MPEGLAYER3WAVEFORMAT format;
    std::memset(&format, 0, sizeof format);
    format.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    format.wfx.nChannels = pcmChannels;
    format.wfx.nSamplesPerSec = pcmSampleRate;
    format.wfx.nAvgBytesPerSec = 16384;
    format.wfx.nBlockAlign = 1;
    format.wfx.wBitsPerSample = 0;
    format.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
    format.wID = MPEGLAYER3_ID_MPEG;
    format.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    format.nBlockSize = kBlockBytes;
    format.nFramesPerBlock = 1;
    format.nCodecDelay = 1393;
    return format;
}

template <typename T>
void release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// COM on the calling thread for as long as it lives, paired as COM wants:
// the lookup runs on the music worker, a thread that ends afterwards. A
// thread already in another apartment keeps it (the reader works in either),
// and is then not uninitialised here.
class ComOnThisThread {
public:
    ComOnThisThread() : initialised_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComOnThisThread() {
        if (initialised_) CoUninitialize();
    }
    ComOnThisThread(const ComOnThisThread&) = delete;
    ComOnThisThread& operator=(const ComOnThisThread&) = delete;

private:
    bool initialised_;
};

}  // namespace

bool mp3Duration(const uint8_t* bytes, size_t length, double& seconds) {
    seconds = 0.0;
    if (bytes == nullptr || length == 0 || length > 0xFFFFFFFFu) return false;
    // Declared first, so that every COM object below is released before it.
    const ComOnThisThread com;

    IWMSyncReader* reader = nullptr;
    if (FAILED(WMCreateSyncReader(nullptr, kRightsPlayback, &reader)) || reader == nullptr) return false;

    // The reader reads from a COM stream over a private copy of the bytes.
    bool found = false;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, length);
    IStream* stream = nullptr;
    if (block != nullptr) {
        void* copy = GlobalLock(block);
        std::memcpy(copy, bytes, length);
        GlobalUnlock(block);
        if (FAILED(CreateStreamOnHGlobal(block, FALSE, &stream))) stream = nullptr;
    }

    // A reader that did not open has no duration, whatever the header
    // interface then answers (Wine's says S_OK with 0).
    if (stream != nullptr && SUCCEEDED(reader->OpenStream(stream))) {
        IWMHeaderInfo* header = nullptr;
        if (SUCCEEDED(reader->QueryInterface(IID_IWMHeaderInfo, reinterpret_cast<void**>(&header)))) {
            WORD streamNumber = 0;  // the file as a whole
            WMT_ATTR_DATATYPE type = WMT_TYPE_QWORD;
            uint64_t hundredNanoseconds = 0;
            WORD size = sizeof hundredNanoseconds;
            if (SUCCEEDED(header->GetAttributeByName(&streamNumber, L"Duration", &type,
                                                      reinterpret_cast<BYTE*>(&hundredNanoseconds), &size)) &&
                hundredNanoseconds > 0) {
                seconds = static_cast<double>(hundredNanoseconds) / 1e7;
                found = true;
            }
            release(header);
        }
        reader->Close();
    }
    release(reader);
    release(stream);
    if (block != nullptr) GlobalFree(block);
    return found;
}

bool decodeMp3(const uint8_t* bytes, size_t length, uint8_t* pcm, size_t capacity, size_t& written) {
    written = 0;
    if (bytes == nullptr) return false;
    MPEGLAYER3WAVEFORMAT source = mp3InputFormat();
    WAVEFORMATEX target = platform::demoPcmFormat();
    HACMSTREAM converter = nullptr;
    // No MP3 converter on the system: nothing decodes, the run is silent.
    if (acmStreamOpen(&converter, nullptr, &source.wfx, &target, nullptr, 0, 0, 0) != 0) return false;

    DWORD chunkBytes = 0;
    acmStreamSize(converter, kBlockBytes, &chunkBytes, ACM_STREAMSIZEF_SOURCE);
    uint8_t input[kBlockBytes] = {};
    uint8_t* chunk = static_cast<uint8_t*>(LocalAlloc(LPTR, chunkBytes > 0 ? chunkBytes : 1));
    if (chunk == nullptr) {
        acmStreamClose(converter, 0);
        return false;
    }

    // One header for every block. Its record is larger on 64-bit Windows
    // than on 32-bit: the converter refuses any other size.
    ACMSTREAMHEADER header;
    std::memset(&header, 0, sizeof header);
    header.cbStruct = sizeof(ACMSTREAMHEADER);
    header.pbSrc = input;
    header.cbSrcLength = kBlockBytes;
    header.pbDst = chunk;
    header.cbDstLength = chunkBytes;
    const bool prepared = acmStreamPrepareHeader(converter, &header, 0) == 0;
    if (prepared) {
        // Consecutive whole blocks from the start of the file, tags and all;
        // a final partial block is not converted. Output past the capacity is
        // dropped, but the input is still run to its end.
        for (size_t offset = 0; offset + kBlockBytes <= length; offset += kBlockBytes) {
            std::memcpy(input, bytes + offset, kBlockBytes);
            header.cbSrcLength = kBlockBytes;
            if (acmStreamConvert(converter, &header, ACM_STREAMCONVERTF_BLOCKALIGN) != 0) continue;
            const size_t produced = header.cbDstLengthUsed;
            const size_t room = capacity - written;
            const size_t copied = produced < room ? produced : room;
            if (copied > 0 && pcm != nullptr) std::memcpy(pcm + written, chunk, copied);
            written += copied;
        }
        acmStreamUnprepareHeader(converter, &header, 0);
    }
    LocalFree(chunk);
    acmStreamClose(converter, 0);
    return prepared;
}
