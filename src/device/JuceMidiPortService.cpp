/*
 * Lists and opens the system's MIDI ports through JUCE behind MidiPortService, and hands back port
 * objects that own their JUCE device. On Linux the constructor installs a process-wide ALSA error
 * handler and the destructor puts the library's own back. Each listing or opening call holds an
 * ErrorCapture for as long as it runs, so that ALSA complaints raised meanwhile are collected
 * rather than printed, then reduced to unique lines in listingError. An input port owns the
 * callback that hands incoming messages to the receiver as raw bytes.
 */
#include "device/JuceMidiPortService.h"

#if JUCE_LINUX
 #include <alsa/asoundlib.h>
 #include <cstdarg>
 #include <cstdio>
 #include <mutex>
 #include <string>
#endif

namespace
{
#if JUCE_LINUX
// The ALSA library reports through one process-wide handler without a user
// pointer, from whichever thread calls it: the capture state is shared.
std::mutex alsaMutex;
// True only between an ErrorCapture's construction and its destruction; outside that window the
// handler prints to the standard error.
bool alsaCapturing = false;
// Collected messages, joined by newlines; the mutex guards it together with alsaCapturing.
std::string alsaCaptured;

// Formats as the library's own handler does, so the text reads the same.
void alsaErrorHandler (const char* file, int line, const char* function, int err, const char* format, ...)
{
    // vsnprintf stops at 1023 characters plus the terminator, so a longer message is cut short
    // rather than overrunning the buffer.
    char text[1024];
    va_list args;
    va_start (args, format);
    std::vsnprintf (text, sizeof (text), format, args);
    va_end (args);

    std::string message = std::string ("ALSA lib ") + file + ":" + std::to_string (line) + ":(" + function + ") " + text;
    // A zero err carries no error code; any other value adds the library's description of it after
    // ": ".
    if (err != 0)
        message += std::string (": ") + snd_strerror (err);

    // The lock is taken only after formatting, so the text is built without holding the mutex.
    const std::lock_guard<std::mutex> lock (alsaMutex);
    if (! alsaCapturing)
    {
        std::fprintf (stderr, "%s\n", message.c_str());
        return;
    }
    // The separator goes only between messages, so the captured text never starts with a newline.
    if (! alsaCaptured.empty())
        alsaCaptured += "\n";
    alsaCaptured += message;
}
#endif

class JuceOutputPort : public MidiOutputPort
{
public:
    // getName and sendMessageNow dereference output, so it must not be null; openOutput builds
    // this only from a device that opened.
    explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}
    juce::String getName() const override { return output->getName(); }
    void sendMessageNow (const uint8_t* bytes, int length) override
    {
        output->sendMessageNow (juce::MidiMessage (bytes, length, 0.0));
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

/** Hands JUCE's messages on as bytes, on the MIDI input thread. */
class ReceiverCallback : public juce::MidiInputCallback
{
public:
    explicit ReceiverCallback (MidiInputReceiver& r) : receiver (r) {}
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
    {
        // Runs on the MIDI input thread, so the receiver gets its bytes off the message thread.
        receiver.midiReceived (m.getRawData(), m.getRawDataSize());
    }

private:
    MidiInputReceiver& receiver;
};

class JuceInputPort : public MidiInputPort
{
public:
    JuceInputPort (std::unique_ptr<ReceiverCallback> c, std::unique_ptr<juce::MidiInput> i)
        : callback (std::move (c)), input (std::move (i)) {}
    ~JuceInputPort() override { input->stop(); }
    juce::String getName() const override { return input->getName(); }
    void start() override { input->start(); }
    void stop() override { input->stop(); }

private:
    std::unique_ptr<ReceiverCallback> callback; // outlives the input, which calls it
    // Declared after callback, so it is destroyed first and the callback it calls is still alive
    // while it shuts down.
    std::unique_ptr<juce::MidiInput> input;
};

// Names come in JUCE's listing order, so index i here names the same device as devices[i] in
// openOutput and openInput, as long as the listing does not change between the calls.
juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names;
    for (const auto& d : devices)
        names.add (d.name);
    return names;
}
} // namespace

/** Keeps the system's complaints while it lives and hands them to the
    service's listing error when it ends (repeated lines once). */
class JuceMidiPortService::ErrorCapture
{
public:
    // Capturing starts empty, so nothing from an earlier call carries over.
    explicit ErrorCapture (JuceMidiPortService& s) : service (s)
    {
       #if JUCE_LINUX
        const std::lock_guard<std::mutex> lock (alsaMutex);
        alsaCapturing = true;
        alsaCaptured.clear();
       #endif
    }

    ~ErrorCapture()
    {
       #if JUCE_LINUX
        const std::lock_guard<std::mutex> lock (alsaMutex);
        alsaCapturing = false;
        // Duplicates are removed case-sensitively and the first occurrence is kept: three
        // identical lines become one.
        auto lines = juce::StringArray::fromLines (juce::String (alsaCaptured));
        lines.removeDuplicates (false);
        // Every listing or opening call overwrites the error, and leaves it empty when nothing was
        // captured.
        service.listingError = lines.joinIntoString ("\n");
        alsaCaptured.clear();
       #endif
    }

private:
    JuceMidiPortService& service;
};

JuceMidiPortService::JuceMidiPortService()
{
   #if JUCE_LINUX
    snd_lib_error_set_handler (alsaErrorHandler);
   #endif
}

JuceMidiPortService::~JuceMidiPortService()
{
   #if JUCE_LINUX
    snd_lib_error_set_handler (nullptr); // the library's own handler again
   #endif
}

juce::StringArray JuceMidiPortService::getOutputNames()
{
    // The capture is destroyed as the function returns, after the listing has run.
    const ErrorCapture capture (*this);
    return namesOf (juce::MidiOutput::getAvailableDevices());
}

juce::StringArray JuceMidiPortService::getInputNames()
{
    const ErrorCapture capture (*this);
    return namesOf (juce::MidiInput::getAvailableDevices());
}

std::unique_ptr<MidiOutputPort> JuceMidiPortService::openOutput (int index)
{
    const ErrorCapture capture (*this);
    const auto devices = juce::MidiOutput::getAvailableDevices();
    // Rejects a negative index and any index at or past the end; with no devices every index
    // fails.
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    // If the device cannot be opened, nullptr is returned and whatever ALSA reported still reaches
    // listingError.
    if (auto out = juce::MidiOutput::openDevice (devices[index].identifier))
        return std::make_unique<JuceOutputPort> (std::move (out));
    return nullptr;
}

std::unique_ptr<MidiInputPort> JuceMidiPortService::openInput (int index, MidiInputReceiver& receiver)
{
    const ErrorCapture capture (*this);
    const auto devices = juce::MidiInput::getAvailableDevices();
    if (! juce::isPositiveAndBelow (index, devices.size()))
        return nullptr;

    // The callback must exist before openDevice, which is given its address; if opening fails, the
    // unique_ptr frees it.
    auto callback = std::make_unique<ReceiverCallback> (receiver);
    // The port takes ownership of both; the input is not started here, so start() has to be called
    // before messages arrive.
    if (auto in = juce::MidiInput::openDevice (devices[index].identifier, callback.get()))
        return std::make_unique<JuceInputPort> (std::move (callback), std::move (in));
    return nullptr;
}
