#!/usr/bin/env bash
# Renders the SVG sources in this folder into the PNGs under resources/image.
# Needs rsvg-convert (librsvg2-bin) and optipng. The PNGs stay true colour with alpha: Qt
# downscales palette images to their shown size less smoothly.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../resources/image"
mkdir -p "$out/icons"

# render SOURCE WIDTH HEIGHT TARGET
render() {
    rsvg-convert -w "$2" -h "$3" -o "$4" "$here/$1"
    optipng -quiet -o7 -nc -strip all "$4"
}

# The privacy page shows each image at a third of its pixel size.
render pri_bg.svg               1482  900 "$out/pri_bg@3x.png"
render setting.svg               162  162 "$out/setting@3x.png"
render fact-keys.svg              54   54 "$out/fact-keys@3x.png"
render fact-input.svg             54   54 "$out/fact-input@3x.png"
render fact-screen.svg            54   54 "$out/fact-screen@3x.png"
render fact-met.svg               42   42 "$out/fact-met@3x.png"
render fact-missing.svg           42   42 "$out/fact-missing@3x.png"
render default.svg                48   48 "$out/default@3x.png"
render selected.svg               48   48 "$out/selected@3x.png"
render button.svg                264   96 "$out/button@3x.png"

# Shared by the settings pages: the close icon (shown at 14 x 14) and the combo box arrows
# (shown at 12 x 12), all drawn at three times their shown size.
render icon-x.svg                 42   42 "$out/icon-X.png"
render icon-down.svg              36   36 "$out/icon-down@3x.png"
render icon-up.svg                36   36 "$out/icon-up@3x.png"

# Settings, help and key-test pages. The PNGs carry no "@Nx" in their names, so the pages ask
# for them at their shown size times the screen's pixel ratio; the SVGs are used as they are.
render bg_help.svg              1998 1300 "$out/bg_help.png"
render image_pen.svg             297 1365 "$out/image_pen.png"
for f in icon_back imghelp_show text_cbutton text_key1 text_key2 text_key3 text_key4; do
    cp "$here/$f.svg" "$out/$f.svg"
done

# Application icon: the full mark from 48 px up, the simplified one below.
cp "$here/tavrio.svg" "$out/tavrio.svg"
for s in 16 32; do render tavrio-small.svg "$s" "$s" "$out/icons/tavrio-$s.png"; done
for s in 48 64 128 256; do render tavrio.svg "$s" "$s" "$out/icons/tavrio-$s.png"; done

# Main page. "@3x"/"@2x" files are shown at a third/half of their pixel size; the frames and
# the tool preview carry no suffix, are scaled to their item and so are rendered at twice it.
# The background is large: a lighter optipng level keeps the render quick.
rsvg-convert -w 2997 -h 1950 -o "$out/bg@3x.png" "$here/bg.svg"
optipng -quiet -o2 -nc -strip all "$out/bg@3x.png"
for a in icon-left icon-right icon-left-selected icon-right-selected; do
    render "$a.svg" 72 72 "$out/$a@3x.png"
done
render icon-setting.svg 54 54 "$out/icon-setting@3x.png"
render icon_help.svg 40 40 "$out/icon_help@2x.png"
render frame-key1.svg 512 332 "$out/frame-key1.png"
render frame-key2.svg 512 1000 "$out/frame-key2.png"
render frame-key3.svg 512 382 "$out/frame-key3.png"
render frame-key4.svg 514 382 "$out/frame-key4.png"
render frame-key5.svg 512 574 "$out/frame-key5.png"
render toolbackground.svg 288 160 "$out/toolbackground.png"
for s in logo Radiobox_on Radiobox_off Radio_Disable icon_open; do cp "$here/$s.svg" "$out/$s.svg"; done

# Drawing overlays: the pen, eraser and exit buttons at their shown 60 px, the caption's plate.
for icon in icon-pen icon-pen-selected icon-eraser icon-eraser-selected icon-exit; do
    render "$icon.svg" 60 60 "$out/$icon.png"
done
render annotatebg.svg 280 40 "$out/annotatebg@1080p.png"
