#!/usr/bin/env python3
# Writes the seed corpora of tests/fuzz/seeds/ from the program's own data:
# the fixture stores and profiles, the built-in layouts, the default form and
# the company logo made small. Run again after those change; the output is committed.
import json, os, shutil, subprocess, tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, '..', '..'))
store = os.path.join(root, 'tests', 'fixtures', 'store')
seeds = os.path.join(here, 'seeds')

def read(path):
    with open(path, 'rb') as f:
        return f.read()

def write(target, name, data):
    folder = os.path.join(seeds, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)

def compact(document):
    return json.dumps(document, ensure_ascii=False, separators=(',', ':')).encode()

shutil.rmtree(seeds, ignore_errors=True)
recipients = read(os.path.join(store, 'recipients_builtin.json'))
layouts_text = read(os.path.join(store, 'default_layouts.json'))
kelvardin = json.loads(read(os.path.join(store, 'profile_kelvardin.json')))
ruvo = json.loads(read(os.path.join(store, 'profile_ruvo.json')))
layouts = json.loads(layouts_text)

# Stores: the first byte says which file the rest is (recipients, layouts, profile).
write('fuzz_stores', 'recipients_builtin', b'\x00' + recipients)
write('fuzz_stores', 'default_layouts', b'\x01' + layouts_text)
write('fuzz_stores', 'profile_kelvardin', b'\x02' + compact(kelvardin))
write('fuzz_stores', 'profile_ruvo', b'\x02' + compact(ruvo))

# Label jobs: profiles, each built-in layout, the sections mode, free texts, other form values.
sections = dict(kelvardin, layout=dict(kelvardin['layout'], mode='sections'))
texts = dict(kelvardin, layout=dict(kelvardin['layout'], free_texts=[
    {'text': 'Ładunek kruchy', 'x': 10, 'y': 20, 'width': 120, 'font_size': 14},
    {'text': 'Uwaga', 'x': 300, 'y': 600, 'width': 0, 'rotation': 90}]))
form = dict(ruvo, form={'pallets': '2', 'serial': '77', 'weight': '0.5', 'qty': '99999999',
                        'date': '29.02.2028', 'order': 'X', 'ean': '4006381333931'})
jobs = {'profile_kelvardin': kelvardin, 'profile_ruvo': ruvo, 'sections': sections,
        'free_texts': texts, 'ruvo_other_form': form}
for name, layout in layouts.items():
    jobs['layout_' + name] = {'recipient': kelvardin['recipient'], 'layout_name': name, 'layout': layout}
for target in ('fuzz_print_label', 'fuzz_preview', 'fuzz_symbol_read_back'):
    for name, job in jobs.items():
        write(target, name, compact(job))
# Read-back with rectangles painted over the label after a NUL.
write('fuzz_symbol_read_back', 'kelvardin_damaged', compact(kelvardin) + b'\0' + bytes([40, 200, 3, 90, 0, 120, 60, 10, 10, 255]))

# A dictionary of the layouts' keys and words, for the targets that read JSON.
words = set()
def gather(value):
    if isinstance(value, dict):
        for key, item in value.items():
            words.add(key)
            gather(item)
    elif isinstance(value, list):
        for item in value:
            gather(item)
    elif isinstance(value, str) and len(value) < 40:
        words.add(value)
for job in jobs.values():
    gather(job)
entries = ''.join('"%s"\n' % json.dumps(w, ensure_ascii=True).replace('\\', '\\\\').replace('"', '\\"')
                  for w in sorted(words))
with open(os.path.join(seeds, 'layout.dict'), 'w') as f:
    f.write(entries)

# GS1 data: the twelve form fields one per line, then a free element string.
default_form = ['Papiersäcke Muster (100001)', '50x85x15', '05901111222204', '06', '2026', '527.5',
                'BA2236104', '1360', '13.03.2026', '0590111122220', '1', '3']
write('fuzz_gs1_code128', 'default_form', '\n'.join(default_form + ['0205901111222204ñ10060000123']).encode())
other = list(default_form)
other[2], other[5], other[7], other[8], other[11] = '4006381333931', '999.999', '0', '2028-02-29', '1'
write('fuzz_gs1_code128', 'other_form', '\n'.join(other + ['00123456789012345675']).encode())

# Pictures: the company logo made small, saved by Qt in the formats the programs read.
RESIZE = r"""
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QImage logo = QImage(argv[1]).scaled(atoi(argv[3]), atoi(argv[3]), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (argv[4][0] == 'r') {
        const QImage rgb = logo.convertToFormat(QImage::Format_RGB888);
        FILE* out = std::fopen(argv[2], "wb");
        for (int y = 0; y < rgb.height(); ++y)
            std::fwrite(rgb.constScanLine(y), 1, rgb.width() * 3, out);
        return std::fclose(out);
    }
    return logo.save(argv[2], argv[4]) ? 0 : 1;
}
"""
logo = os.path.join(root, 'assets', 'zelvor.png')
with tempfile.TemporaryDirectory() as tmp:
    source = os.path.join(tmp, 'resize.cpp')
    with open(source, 'w') as f:
        f.write(RESIZE)
    flags = subprocess.run(['pkg-config', '--cflags', '--libs', 'Qt6Gui'], check=True, capture_output=True, text=True).stdout.split()
    tool = os.path.join(tmp, 'resize')
    subprocess.run(['g++', '-std=c++17', '-fPIC', source, '-o', tool] + flags, check=True)
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
    for ext in ('png', 'bmp', 'jpg', 'ico', 'ppm'):  # Qt reads GIF but does not write it
        out = os.path.join(tmp, 'logo.' + ext)
        subprocess.run([tool, logo, out, '12', ext], check=True, env=env)
        data = read(out)
        write('fuzz_image_files', 'logo_' + ext, b'\x00\x00\x00' + data)  # as the logo
        write('fuzz_image_files', 'background_' + ext, b'\x01\x80\xc0' + data)  # as a background
    rgb = os.path.join(tmp, 'logo.rgb')
    subprocess.run([tool, logo, rgb, '24', 'r'], check=True, env=env)
    pixels = read(rgb)

# Page encoder: format, width and height (2 bytes each), level, band top, rows, flip; then pixels.
def page(fmt, width, height, level, band=(64, 64, 0x55)):
    return bytes([fmt, width >> 8, width & 255, height >> 8, height & 255, level, *band])
write('fuzz_pdf_page_encoder', 'logo_rgb888', page(0x10, 24, 24, 8) + pixels)
write('fuzz_pdf_page_encoder', 'logo_rgb32', page(1, 18, 24, 0) + pixels)
write('fuzz_pdf_page_encoder', 'gray', page(2, 300, 40, 5) + bytes(range(0, 256, 17)))
write('fuzz_pdf_page_encoder', 'two_colours', page(0, 600, 800, 8, (10, 200, 0xFF)) + b'\x00\x00\x00\xff\xff\xff' * 3)
write('fuzz_pdf_page_encoder', 'white', page(3, 1, 1, 11))
