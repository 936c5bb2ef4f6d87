// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/SampleLineTally.h"
#include "framework/core/Document.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class CDocTemplate;
class CLiveFeed;
class CLiveSource;

// Selection and statistic modes of a document.
enum : int { SelectSingle = 0, SelectRange = 1 };
enum : int { StatAverage = 0, StatRms = 1 };

// A series of unsigned 16-bit samples with its count and maximum, the selection and statistic
// modes, and the labels of the readout. A source document holds a new, loaded or generated
// series; a spectrum document holds the magnitudes made by the Fourier command and offers
// none of the document's commands.
class CTavinDoc : public CDocument
{
public:
    CTavinDoc();
    ~CTavinDoc() override;

    // Loads a sample file: one sample per line, at most 1023 (see SampleReader.h). Storing
    // writes nothing.
    void Serialize(CArchive& ar) override;
    // A new document keeps the base's OnNewDocument: the menus mark the selection and statistic
    // items from the document's state each time they open (its OnUpdate handlers).

    // Sample i as a double; 0.0 outside the samples.
    double GetValue(int i) const;
    // Average (sum / n) or root mean square of samples first..last, by the statistic mode;
    // 0.0 for another mode or for a range that is not within the samples.
    double ComputeStatistic(int first, int last) const;
    const std::uint16_t* GetSamples() const { return m_pSamples.get(); }
    std::uint16_t GetCount() const { return m_nCount; }
    std::uint16_t GetMax() const { return m_nMax; }
    const CString& GetXCaption() const { return m_strXCaption; }
    const CString& GetYCaption() const { return m_strYCaption; }
    const CString& GetValueLabel() const { return m_strValueLabel; }
    const CString& GetStatLabel() const { return m_strStatLabel; }
    int GetSelectMode() const { return m_nSelectMode; }
    // What reading the file changed in the samples the document holds: the lines whose sample
    // is not all their text said, and whether the file went on past the samples read. Clean
    // once the samples are replaced (the test curve, SetSamples) and for samples never read.
    const SampleLineTally& GetReadLines() const { return m_readLines; }
    bool WasReadCut() const { return m_bReadCut; }

    // Replaces the samples with the 800-sample test curve, in an array of exactly 800. No
    // notification; on std::bad_alloc the old samples stay.
    void GenerateDummyData();
    // Replaces the samples with a copy of count values (a spectrum, a batch input) in an array
    // of exactly count entries; a null pValues gives an empty array. The maximum is recomputed.
    // No notification.
    void SetSamples(const std::uint16_t* pValues, std::uint16_t count);

    // Command handlers and their update handlers. OnCalcFourier opens a new document through
    // this document's template and fills it with the truncated magnitude spectrum of these
    // samples, titled after this document's path; when the template gives no sample document
    // or memory runs out, it stops with nothing opened and this document unchanged. The
    // spectrum is computed through the busy runner (AfxRunBusyWork), so the windows may run
    // their events meanwhile: when the computation is cancelled, or this document or one of its
    // views is closed before it ends, nothing is opened (and nothing of a closed document is
    // touched again). The spectrum's views take the state of the view the command was routed
    // through (AfxGetRoutingView, CView::TakeStateFrom), when it was.
    void OnSelectSingle();
    void OnSelectRange();
    void OnCalcAverage();
    void OnCalcRms();
    void OnCalcFourier();
    // The work of OnCalcFourier: the new spectrum document, or nullptr when none was opened.
    CTavinDoc* OpenSpectrumDocument();
    // Opens a new, empty document through docTemplate, as File New does (shown and active),
    // and has fill make it what the caller opens. The document; nullptr when the template gives
    // none or another kind of document, or fill returns false or runs out of memory
    // (std::bad_alloc), and a document made is then closed again.
    // fill is called in place, never copied, so that handing it over allocates nothing.
    template <class Fill> static CTavinDoc* OpenNew(CDocTemplate& docTemplate, Fill&& fill)
    {
        return OpenNewWith(docTemplate, &fill, [](void* pFill, CTavinDoc& doc) -> bool {
            return (*static_cast<std::remove_reference_t<Fill>*>(pFill))(doc);
        });
    }
    // OpenNew's work, with fill as a plain function of its context.
    static CTavinDoc* OpenNewWith(
        CDocTemplate& docTemplate, void* pContext, bool (*fill)(void* pContext, CTavinDoc& doc));
    void OnLoadDummyData();
    // Select Single, Select Range, Average and RMS: enabled unless WhyDisabled blocks them,
    // with the radio mark where they are not.
    void OnUpdateModeCommand(CCmdUI* pCmdUI);
    void OnUpdateCalcFourier(CCmdUI* pCmdUI);
    void OnUpdateLoadDummyData(CCmdUI* pCmdUI);

    BOOL IsSourceData() const { return m_bSourceData == 1; }

    // Samples per second (View > Sample Rate...), 0 for none: the axes then count samples and
    // bins; with one, seconds and hertz. A spectrum takes its source's rate when it is made,
    // and a live spectrum each later one too (its bins are its source's frequencies).
    // SetRate notifies the views; a rate that is not finite or not above 0 is none.
    double GetRate() const { return m_dRate; }
    void SetRate(double dRate);

    // A live document shows the newest samples of a source that is still being read (File >
    // Follow..., --follow SOURCE), oldest first, titled strName; its samples are replaced
    // from the source's ring at each RefreshFromLive, the views' selections kept as
    // positions. On std::bad_alloc the document stays as it was.
    void Follow(std::unique_ptr<CLiveSource> pSource, const CString& strName);
    bool IsLive() const { return m_pLive != nullptr; }
    CLiveFeed* GetLiveFeed() const { return m_pLive.get(); }
    // Once per displayed frame after the source gave something new: unless paused, the
    // samples become the source's newest and the views follow, and with bSpectra each live
    // spectrum too (a caller may let them follow less often, since they draw a window each).
    void RefreshFromLive(bool bSpectra = true);
    // A spectrum made by Fourier on a live document: recomputed from it at each of its
    // refreshes while both are open.
    bool IsLiveSpectrum() const { return m_bLiveSpectrum; }
    // View > Pause (Space): freezes a live document's samples while its source is still read
    // and counted; again (Resume) shows the newest samples. Enabled on live documents only.
    void OnViewPause();
    void OnUpdateViewPause(CCmdUI* pCmdUI);
    // The status bar's live pane: the rate and the state of a live document's source in
    // words; blank for any other.
    void OnUpdateIndicatorLive(CCmdUI* pCmdUI);

    // Why one of the document's six commands is disabled for it: the enable rules, in the one
    // place both the update handlers (enabled exactly when None) and batch runs ask.
    enum class CommandBlock {
        None, // enabled
        InForce, // a mode or statistic command whose choice is the one in force
        Spectrum, // a spectrum document offers none of the commands
        NoSamples, // no samples to select, or no array to transform
        NotRangeSelection, // a statistic outside range selection
        Live, // the test curve on a live document, whose samples come from its source
    };
    CommandBlock WhyDisabled(UINT nID) const;

    DECLARE_COMMAND_TABLE()
private:
    // Takes pSamples, of which the first count entries are valid, as the series and
    // recomputes the maximum.
    void ReplaceSamples(std::unique_ptr<std::uint16_t[]> pSamples, std::uint16_t count);
    void RecomputeMax();
    // The Fourier command of a live document: a spectrum document computed at once, which
    // then follows this document.
    CTavinDoc* OpenLiveSpectrum();
    // Sets the samples to the truncated magnitude spectrum of source's samples; false when
    // memory ran out (the samples then stay).
    bool ComputeSpectrumOf(const CTavinDoc& source);
    // The array a live document or spectrum writes its samples into, kFileSampleArrayLength
    // entries; made (and taken as the samples) when the samples are another array.
    std::uint16_t* LiveBuffer();

    int m_bSourceData = 1;
    // kFileSampleArrayLength (1024) entries for a file, a live document and a live spectrum,
    // 800 for the test curve, exactly m_nCount for a spectrum and for a copy (SetSamples).
    std::unique_ptr<std::uint16_t[]> m_pSamples;
    std::uint16_t m_nCount = 0;
    std::uint16_t m_nMax = 0;
    SampleLineTally m_readLines;
    bool m_bReadCut = false;
    CString m_strXCaption;
    CString m_strYCaption;
    CString m_strValueLabel = "Value";
    CString m_strStatLabel = "Average";
    int m_nSelectMode = SelectSingle;
    int m_nStatMode = StatAverage;
    double m_dRate = 0; // GetRate
    // Expires when the document goes: a command that let events run checks it before it goes
    // on.
    std::shared_ptr<char> m_pLifetime = std::make_shared<char>();
    // The cancel flag of the spectrum being computed for this document, if any: the document
    // sets it when it goes, so that the computation stops soon.
    std::atomic<bool>* m_pComputing = nullptr;

    // The source of a live document; null for any other.
    std::unique_ptr<CLiveFeed> m_pLive;
    // The spectra that follow this live document, each while its document lives.
    struct LiveSpectrum
    {
        CTavinDoc* pDoc;
        std::weak_ptr<char> alive;
    };
    std::vector<LiveSpectrum> m_liveSpectra;
    bool m_bLiveSpectrum = false;
    // The samples' array while it is LiveBuffer's.
    const std::uint16_t* m_pLiveBuffer = nullptr;
};
