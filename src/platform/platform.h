#pragma once
// Framework services shared by every layer. Include this or the single header.
//
// platform/number_format.h  (namespace Platform)
//   Format(value, mask[, fmt])            the framework's number masks ("#", "#0.00", "-#0.000",
//                                         "0.000000E-00", "0.0#####E+", "#,##0.00", "\-00", ...)
//   NumberToText(value[, fmt])            shortest round-trip text, system decimal character
//   NumberToTextPeriod(value), IntToText(int64)
//   ReadNumber(text, NumberReading)       one reader, readings Locale / Plain / Period / DotOrComma;
//   TextToNumber, PlainTextToNumber,      empty or non-numeric text gives 0
//   PeriodTextToNumber, FileTextToNumber
//   IsNumeric(text[, reading])            the whole text is one number
//   TruncToInt64(d), TruncToInt(d)        toward zero; NaN 0, out of range clamps
//   NumberFormat, CurrentNumberFormat(), SetNumberFormat(), ScopedNumberFormat (tests)
// platform/text.h  (namespace Platform)
//   CompareText(a, b), SameText(a, b)     case-insensitive
//   CleanField(s)                         TAB, CR, LF, FF -> space for tab-delimited fields
//   DecodeText(bytes), EncodeText(text, LineEnd), SplitLines(text), DecodeWindows1252(bytes)
//   ReadTextFile / ReadTextLines          BOM skipped, CR LF / LF / CR, invalid UTF-8 as Windows-1252
//   WriteTextFile / WriteTextLines        UTF-8 no BOM, CR LF (or LF), through SaveFileAtomically
// platform/atomic_save.h  (namespace Platform)
//   SaveFileAtomically(path, bytes | writer, &failure | &reason)   the one file replacer every saver
//                                         calls: every write and a flush checked before the rename;
//                                         on failure the old file is untouched (unless only the folder's
//                                         sync failed), reason from the system and what is left there
// platform/text_compare.h  (namespace Platform; plain C++, no Qt)
//   SameTextAscii(a, b), CompareTextAscii(a, b)   A-Z = a-z, locale-independent, for the colour core
//   AllAscii(bytes)                       every byte below 0x80
// platform/clock.h  (namespace Platform)
//   Now(), SqlDateTime(t), SqlDateTimeNow() "YYYY-MM-DD HH:MM:SS"; SetClock / ScopedClock (tests)
// platform/ticks.h  (namespace Platform; plain C++, no Qt)
//   Ticks()                               60 per second; SetTickSource / ScopedTickSource (tests)
//   BackgroundYield(), SetYieldHook()
//   PauseForTick()                        between two looks of a wait: yield, then sleep to the next tick
// platform/event_loop.h  (namespace Platform)
//   DoEventsOnce()                        let pending events run once; SetDoEventsHook (tests)
//   Post(f)                               run f from the event loop, after what is pending
// platform/dialogs.h
//   Dialogs::instance().MsgBox(text) / Ask(QuestionRequest) -> DialogButton /
//     OpenFile(FileRequest) / SaveFile(FileRequest) / SelectColor(colour, prompt)
//   Dialogs::setInstance(d); QtDialogs is the real implementation
// platform/recording_dialogs.h
//   RecordingDialogs                      test stand-in: installs itself, records calls, scripted answers
// platform/guarded_application.h
//   GuardedApplication                    QApplication whose notify() catches every exception and
//                                         reports it (Platform::ReportUnhandledException)
// platform/picture_image.h
//   ToQImage(const Picture&)              deep-copied QImage of the colour core's Picture
// platform/beep.h  (namespace Platform)
//   Beep(), SetBeepHook(hook)             the system beep; tests count it through the hook
// platform/up_down_arrows.h
//   UpDownArrows                          13 x 21 up/down arrows beside a number field, never focused
// platform/errors.h                       NilObjectException, OutOfBoundsException
// platform/checked_array.h                CheckedArray<T>, DoubleArray, CheckedArray2D<T>
// platform/note_player.h
//   NotePlayer::Instance().PlayNote(instrument, note, velocity)   FluidSynth + TimGM6mb, silent
//                                         without them or an audio device; RecordingNotePlayer (tests)
#include "platform/atomic_save.h"
#include "platform/beep.h"
#include "platform/checked_array.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/event_loop.h"
#include "platform/guarded_application.h"
#include "platform/note_player.h"
#include "platform/number_format.h"
#include "platform/picture_image.h"
#include "platform/recording_dialogs.h"
#include "platform/text.h"
#include "platform/text_compare.h"
#include "platform/ticks.h"
#include "platform/up_down_arrows.h"
