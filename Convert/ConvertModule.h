#pragma once
// The conversion driver: a queue of conversion jobs run one after another on
// a single worker thread. Each job opens its PDF, reads every selected page,
// hands it to the writer of the output type, finishes, and reports through
// the notification "notifyConvertState" (posted on the worker thread):
//   "FileName" the job's source path (UTF-8 string),
//   "Type"     0 converted, 1 failed, 2 cancelled, 3 progress (integer),
//   "Index"    the job's index (integer),
//   "Value"    the progress fraction 0..1, 0 with a result (floating point),
//   "Reason"   with a failed result, why it failed, in the words printed on
//              standard error (UTF-8 string; empty when the job gave none).
// A job posts progress twice per page, after reading it and after writing it,
// and then exactly one result. A cancelled or failed job leaves no output.
//
// The output is written into a working folder and moved onto the job's
// destination only once every selected page is in it: the destination holds
// the empty placeholder that the front end reserved when it chose the name
// (the job reserves it itself when nothing is there), and the finished output
// replaces that placeholder and nothing else. A job fails, with the reason on
// standard error and nothing left at the destination, when its document
// cannot be opened or has no pages, or when any selected page cannot be read
// or written. A page that the page tree lists again (the same page object) is
// converted once, at its first place, and standard error names the repeats.
//
// Threads: the front end (one thread) calls initModule, pushTargets, raises
// m_bCancel under m_cancelMutex, and reads m_vecScannedFiles between batches;
// everything else runs on the worker. A raised m_bCancel also reaches into
// the page the job is working on: the long loops of layout and the writers
// poll it, and the library's runs of the page are aborted, so a cancel ends
// the job within moments however long its page would take.

#include <condition_variable>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/BaseData.h"
#include "Common/JobStop.h"
#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"
#include "NumbersLib/NumbersGenerate/NumbersWriter.h"
#include "PagesLib/PagesGenerate/PagesWriter.h"
#include "PagesLibOld/PagesGenerate/PagesWriterOld.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteWriter.h"
#include "PdfLib/Engine/MuInterface.h"
#include "RtfLib/RTFWriter.h"
#include "PptxLib/PptxWriter.h"
#include "XlsxLib/XlsxAndCsvFileConvert.h"
#include "XlsxLib/XlsxGenerator.h"

class PDFCreator;

// Options of Numbers output.
struct NumbersOption {
    bool bOnePageOneSheet = false;
    int tableOption = 0;  // 0, 1 or 2
    bool bConvertCellToNumber = false;
    bool bReserveTextAttr = false;
};

class ConvertModule {
public:
    // The notification and its keys.
    static const char* const kNotifyConvertState;  // "notifyConvertState"
    static const char* const kFileName;            // "FileName"
    static const char* const kType;                // "Type"
    static const char* const kIndex;               // "Index"
    static const char* const kValue;               // "Value"
    static const char* const kReason;              // "Reason"

    enum EConvertRetType {
        crtConverted = 0,
        crtFailed = 1,
        crtCancelled = 2,
        crtProgress = 3,
    };

    // One conversion job. A new job has every field zero, false or empty,
    // except imageDPI, which is -1; the front end fills what the type needs.
    struct TargetObj {
        std::wstring filePathName;      // source PDF; "FileName" of every report
        std::wstring destFilePathName;  // a file, or a folder for CSV and image output
        std::wstring destDirectory;     // destFilePathName without its last component
        std::vector<int> pages;         // 1-based page numbers, in order
        std::string userPassword;       // never printed or stored
        std::string ownerPassword;
        nsPDFData::EFileType destType = static_cast<nsPDFData::EFileType>(0);
        nsPDFData::EWordOption wordOption = nsPDFData::woNone;
        bool showPageNumber = false;  // page header lines in text output
        int imageDPI = -1;
        int imageFormat = 0;   // 1 PNG, 2 JPEG, 3 GIF, 4 BMP, 5 TIFF
        int imageQuality = 0;  // 0..100
        unsigned index = 0;    // 1-based position in the front end's list
        nsPDFData::ExcelConvertOption excelOption;
        bool pagesUseTextbox = false;
        NumbersOption numbersOption;
        bool useOCR = false;
        std::string ocrLanguageCode;  // three letters, "eng", "deu" ...
        std::string failureReason;    // set by a job that fails; its result report carries it
    };

    // What a job asks the front end about its file (row = index - 1). The
    // answers must not change while a batch runs; they are asked on the worker.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        // The file's table grids and image areas, all pages; the file keeps them.
        virtual std::list<nsPDFData::CGrid*> getGrids(int row) = 0;
        // True: detect the page's tables; false: use its table grids.
        virtual bool autoDetectTable(int row, long page) = 0;
        // The extra rotation of the page image: 0, 90, 180 or 270.
        virtual int getPageImageRotation(int page, int row) = 0;
    };

    // Runs one job and returns its result; Convert in production.
    typedef EConvertRetType (*ConvertJobFunc)(TargetObj& job, ConvertModule* module);

    ConvertModule();
    // Lets the running job finish, drops the jobs still queued (they report
    // nothing) and ends the worker thread.
    ~ConvertModule();
    ConvertModule(const ConvertModule&) = delete;
    ConvertModule& operator=(const ConvertModule&) = delete;

    // Keeps the resource folder (ending in "/") and the delegate, makes the
    // process's working folder (removing those of killed processes), and
    // starts the worker thread. Call once.
    void initModule(const std::wstring& resourcePath, Delegate* delegate);
    // Replaces the queued jobs by jobs and wakes the worker; lowers the cancel
    // flag. An empty list changes nothing.
    void pushTargets(const std::vector<TargetObj>& jobs);
    // Runs one job on the worker thread.
    static EConvertRetType Convert(TargetObj& job, ConvertModule* module);
    // Posts one "notifyConvertState"; reason goes with a failed result.
    void fileConvertedInfo(std::wstring file, EConvertRetType type, float value, unsigned index,
                           const std::string& reason = std::string());

    // For tests: the function that runs each job, set before initModule.
    void setConvertJobFunc(ConvertJobFunc func) { m_pfnConvertJob = func; }

    // Pieces of a job, shared by Convert and by stand-in jobs in tests.
    // The cancel flag, read under m_cancelMutex.
    bool isCancelRequested();
    // Empties the queue, so that no further job of a cancelled batch runs.
    void clearQueue();
    // Removes what a stand-in job wrote at its destination: the folder with
    // everything in it for CSV and image output, the file otherwise. (Convert
    // itself writes into a working folder and removes that instead.)
    static void removeJobOutput(const TargetObj& job);
    // Whether the type writes a folder of files (CSV and page images) rather
    // than one file.
    static bool destinationIsFolder(int type);
    // The progress after reading (written false) or writing the page at
    // 0-based position of count pages, in single precision.
    static float pageProgress(size_t position, size_t count, bool written);
    // Whether a page shows text: some flow has a block with a child that is
    // no table, or is a table with at least one cell that has content.
    static bool pageShowsText(const nsPDFData::CTextPage& page);
    // Where image output puts page k: destFilePathName + "/k.png" etc.
    static std::wstring pageImagePath(const TargetObj& job, int k);

    std::vector<std::wstring> m_vecScannedFiles;  // sources whose converted pages showed no text
    std::mutex m_queueMutex;                      // guards m_targets; the mutex of m_wakeCond
    std::mutex m_cancelMutex;                     // guards m_bCancel
    std::condition_variable m_wakeCond;
    std::vector<TargetObj> m_targets;  // the queue, oldest first
    std::wstring m_resourcePath;
    CCancelFlag m_bCancel;  // set and read as a bool; false at construction
    Delegate* m_delegate = nullptr;  // not owned
    CMuInterface m_muInterface;      // the engine of every job, used on the worker only
    // One object of every writer, reused by every job; each writer's issue
    // adds its member here (m_docxWriterOld, m_rtfWriter, m_pptxWriter, ...).
    nsDocxWriter::CDocxWriter m_docxWriter;  // Word without OCR
    CRTFWriter m_rtfWriter;                  // RTF and Word 97-2004
    PptxWriter::CPptxWriter m_pptxWriter;    // PowerPoint
    nsDocxWriterOld::CDocxWriter m_docxWriterOld;  // Word with OCR, plain text
    CXlsxAndCsvFileConvert m_xlsxAndCsvConvert;  // Excel and CSV from detected tables
    XlsxGenerator::XlsxGenerator m_xlsxGenerator;  // Excel and CSV from text positions
    nsPagesWriter::CPagesWriter m_pagesWriter;  // Pages without OCR
    nsPagesWriterOld::CPagesWriter m_pagesWriterOld;  // Pages with OCR
    nsKeynoteWriter::CKeynoteWriter m_keynoteWriter;  // Keynote
    nsNumbersWriter::CNumbersWriter m_numbersWriter;  // Numbers
    PDFCreator* m_pdfCreator = nullptr;  // the measuring service, not owned

private:
    static void ConvertFunction(ConvertModule* module);

    ConvertJobFunc m_pfnConvertJob;
    bool m_bQuit = false;  // guarded by m_queueMutex
    std::thread m_worker;
};
