#!/usr/bin/python3
"""LibreOffice for the tests: documents opened with an import filter forced
and saved in another format, as `soffice --convert-to` does.

  office.py start PIPE FOLDER
      starts one headless office that listens on the named pipe, with its
      profile in FOLDER, and returns once it takes connections;
  office.py stop PIPE FOLDER
      ends that office;
  office.py convert --filter F --format FMT --outdir D [--work W] DOCUMENT...
      opens each document with the import filter F and writes D/<name>.<ext>
      for FMT = ext[:export filter[:options]].

Starting an office costs more than ten seconds of processor time; the test
run starts one (ctest's office fixture) and every test talks to it through
its pipe, named in FOLVANE_OFFICE_PIPE. Where that office cannot be reached,
or a document does not come out of it, the document is converted by a
`soffice --convert-to` of its own instead, with a profile in the work
folder W, so a test never depends on the shared office being there.

This runs on Debian's own python3, whose LibreOffice bridge (python3-uno) it
uses when it is installed.

An office keeps its named pipes in /tmp whatever TMPDIR says, and one that
is ended by a signal leaves them there; each office this starts has its
pipes removed once it has ended.
"""
import hashlib
import os
import signal
import subprocess
import sys
import time

# The export filter `soffice --convert-to` picks for each kind of document
# and extension.
EXPORT_FILTERS = {
    ("writer", "pdf"): "writer_pdf_Export",
    ("writer", "txt"): "Text",
    ("writer", "html"): "HTML (StarWriter)",
    ("writer", "fodt"): "OpenDocument Text Flat XML",
    ("impress", "pdf"): "impress_pdf_Export",
    ("draw", "pdf"): "draw_pdf_Export",
    ("calc", "pdf"): "calc_pdf_Export",
    ("calc", "csv"): "Text - txt - csv (StarCalc)",
}
KINDS = [
    ("com.sun.star.text.TextDocument", "writer"),
    ("com.sun.star.presentation.PresentationDocument", "impress"),
    ("com.sun.star.drawing.DrawingDocument", "draw"),
    ("com.sun.star.sheet.SpreadsheetDocument", "calc"),
]
DOCUMENT_SECONDS = 120  # one document taking longer than this has hung the office


def listening(pipe):
    """The processes of the office that listens on pipe."""
    mark = ("pipe,name=%s;" % pipe).encode()
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != os.getpid():
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    if mark in f.read():
                        pids.append(int(entry))
            except OSError:
                pass
    return pids


def connect(pipe):
    """The office's desktop, or None when nothing listens on the pipe."""
    try:
        import uno  # noqa: F401  (Debian's python3-uno)
        from com.sun.star.connection import NoConnectException  # noqa: F401
    except ImportError:
        return None
    try:
        local = uno.getComponentContext()
        resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
        ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        return ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    except Exception:
        return None


def pipe_files(name):
    """The socket files of the office pipe called name."""
    return [os.path.join(folder, "OSL_PIPE_%d_%s" % (os.getuid(), name)) for folder in ("/tmp", "/var/tmp")]


def profile_pipe(profile):
    """The name of the pipe an office with its profile in the folder profile
    listens on for other starts: the MD5 of the profile's URL in UTF-16,
    each byte in hex without its leading zero."""
    url = "file://" + os.path.abspath(profile)
    return "SingleOfficeIPC_" + "".join("%x" % b for b in hashlib.md5(url.encode("utf-16-le")).digest())


def remove_pipes(*names):
    """Removes the pipe files an ended office left; True when none is left."""
    left = True
    for name in names:
        for path in pipe_files(name):
            try:
                os.unlink(path)
            except FileNotFoundError:
                pass
            except OSError:
                left = False
    return left


def start(pipe, folder):
    stop(pipe, folder)
    os.makedirs(folder, exist_ok=True)
    log = open(os.path.join(folder, "office.log"), "ab")
    # The office ends by itself after three hours should nobody stop it.
    process = subprocess.Popen(
        ["timeout", "10800", "soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "-env:UserInstallation=file://" + os.path.join(os.path.abspath(folder), "profile"),
         "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True,
        env=dict(os.environ, TMPDIR=os.path.abspath(folder)))
    deadline = time.time() + 180
    while time.time() < deadline:
        if connect(pipe) is not None:
            print("office listening on pipe %s" % pipe)
            return 0
        if process.poll() is not None:
            break
        time.sleep(0.5)
    # Without a shared office every test starts its own: slower, not wrong.
    print("the shared office did not start; each test starts its own")
    return 0


def stop(pipe, folder=None):
    desktop = connect(pipe)
    if desktop is not None:
        try:
            desktop.terminate()
        except Exception:
            pass
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = listening(pipe)
        for pid in pids:
            try:
                os.kill(pid, sig)
            except OSError:
                pass
        if pids:
            time.sleep(1)
    if listening(pipe):
        return 1
    profile = os.path.join(os.path.abspath(folder), "profile") if folder else None
    return 0 if remove_pipes(pipe, *([profile_pipe(profile)] if profile else [])) else 1


def prop(name, value):
    from com.sun.star.beans import PropertyValue
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p


class Hung(Exception):
    pass


def on_server(desktop, document, infilter, fmt, outdir):
    """Converts one document in the shared office; True when the output is
    there."""
    import uno
    ext, _, rest = fmt.partition(":")
    export, _, options = rest.partition(":")
    stem = os.path.splitext(os.path.basename(document))[0]
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(document)), "_blank", 0,
                                       (prop("Hidden", True), prop("FilterName", infilter)))
    if doc is None:
        return False
    try:
        if not export:
            kind = next((k for service, k in KINDS if doc.supportsService(service)), None)
            export = EXPORT_FILTERS.get((kind, ext))
            if export is None:
                return False
        args = [prop("FilterName", export), prop("Overwrite", True)]
        if options:
            args.append(prop("FilterOptions", options))
        out = os.path.join(os.path.abspath(outdir), stem + "." + ext)
        doc.storeToURL(uno.systemPathToFileUrl(out), tuple(args))
    finally:
        doc.close(True)
    if os.path.exists(out):
        return True
    # Calc writes one file per sheet, named after the sheet, when asked to.
    return any(name.startswith(stem + "-") and name.endswith("." + ext) for name in os.listdir(outdir))


def by_itself(documents, infilter, fmt, outdir, work):
    """The documents converted by an office of their own."""
    os.makedirs(work, exist_ok=True)
    profile = os.path.join(os.path.abspath(work), "office-profile")
    command = ["timeout", "300", "soffice", "--headless", "--norestore", "-env:UserInstallation=file://" + profile,
               "--infilter=" + infilter, "--convert-to", fmt, "--outdir", os.path.abspath(outdir)]
    command += [os.path.abspath(document) for document in documents]
    try:
        return subprocess.run(command, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=dict(os.environ, TMPDIR=os.path.abspath(work))).returncode
    finally:
        remove_pipes(profile_pipe(profile))


def convert(args):
    infilter = fmt = outdir = work = None
    documents = []
    i = 0
    while i < len(args):
        if args[i] in ("--filter", "--format", "--outdir", "--work") and i + 1 < len(args):
            value = args[i + 1]
            if args[i] == "--filter":
                infilter = value
            elif args[i] == "--format":
                fmt = value
            elif args[i] == "--outdir":
                outdir = value
            else:
                work = value
            i += 2
        else:
            documents.append(args[i])
            i += 1
    if not (infilter and fmt and outdir and documents):
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(outdir, exist_ok=True)
    work = work or outdir
    pipe = os.environ.get("FOLVANE_OFFICE_PIPE")
    left = list(documents)
    if pipe:
        # The bridge's native code can take the client down with a signal
        # (a segfault when the shared office goes away mid-call): the shared
        # office is asked from a child, and what it did not write is
        # converted here by an office of its own.
        child = os.fork()
        if child == 0:
            code = 1
            try:
                code = 0 if on_shared_office(pipe, documents, infilter, fmt, outdir) else 1
            finally:
                os._exit(code)
        _, status = os.waitpid(child, 0)
        if os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0:
            left = []
        else:
            left = [document for document in documents if not written(document, fmt, outdir)]
    if left:
        return by_itself(left, infilter, fmt, outdir, work)
    return 0


def written(document, fmt, outdir):
    """Whether the output of document is in outdir."""
    stem = os.path.splitext(os.path.basename(document))[0]
    ext = fmt.partition(":")[0]
    if os.path.exists(os.path.join(outdir, stem + "." + ext)):
        return True
    return any(name.startswith(stem + "-") and name.endswith("." + ext) for name in os.listdir(outdir))


def on_shared_office(pipe, documents, infilter, fmt, outdir):
    """Converts the documents in the shared office; True when every output
    is there."""
    desktop = connect(pipe)
    if desktop is None:
        return False

    def hung(signum, frame):
        raise Hung()

    signal.signal(signal.SIGALRM, hung)
    for document in documents:
        signal.alarm(DOCUMENT_SECONDS)
        try:
            done = on_server(desktop, document, infilter, fmt, outdir)
        except Hung:
            # The office is stuck: end it, so that the other tests stop
            # waiting for it and convert by themselves.
            stop(pipe)
            return False
        except Exception:
            done = False
        finally:
            signal.alarm(0)
        if not done:
            return False
    return True


def main():
    if len(sys.argv) >= 4 and sys.argv[1] in ("start", "stop"):
        return (start if sys.argv[1] == "start" else stop)(sys.argv[2], sys.argv[3])
    if len(sys.argv) >= 2 and sys.argv[1] == "convert":
        return convert(sys.argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
